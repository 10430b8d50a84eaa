#pragma once

#include <QtGlobal>

// What an open page costs in memory: its text in the editor's buffer (two bytes a character,
// read into the end of the same memory it is decoded in, so the file's bytes take no room of
// their own, except for UTF-16 and pages with stray bytes, whose bytes are held while they are
// decoded) and the index of its line breaks (eight bytes a line). Measured with
// bench_open_process as the peak address space after opening less that after opening a 1 MB
// page (bench/README.md): 50 MB of markup took 2.1 bytes a byte, 10 MB of empty lines 2 a byte
// and 7.6 a line, 20 MB of short lines 2 a byte and 6.6 a line. The figures here are above
// them, so that a page that passes fits.
constexpr qint64 PageCostPerByte = 3;
constexpr qint64 PageCostPerLine = 12;

constexpr qint64 pageCost(qint64 bytes, qint64 lines)
{
    return bytes * PageCostPerByte + lines * PageCostPerLine;
}

// Whether a page that costs cost bytes can be opened with room bytes of memory left to the
// process (-1: no bound known).
constexpr bool pageFits(qint64 cost, qint64 room)
{
    return room < 0 || cost <= room;
}
