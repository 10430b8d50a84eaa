#pragma once

#include <QtGlobal>

// What an open page costs in memory, as a multiple of its file's size: its bytes while they
// are decoded, its text in the slot and the editor's document with its layout. Measured with
// bench_open_process (peak address space of the process less that before the page was
// opened): see bench/README.md. A little more is taken, for pages of many short lines.
constexpr qint64 PageCostPerByte = 12;

// Whether a page of fileSize bytes can be opened with room bytes of memory left to the
// process (-1: no bound known).
constexpr bool pageFits(qint64 fileSize, qint64 room)
{
    return room < 0 || fileSize <= room / PageCostPerByte;
}
