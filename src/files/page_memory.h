#pragma once

#include <QtGlobal>

// What an open page costs in memory: its bytes while they are decoded, its text in the slot,
// and the editor's document, which holds a block for every line. Measured with
// bench_open_process as the peak address space after opening less that after opening a 1 MB
// page (bench/README.md): pages of ordinary lines took 7 bytes a byte (10 MB to 50 MB), a
// page of 10 MB of empty lines about 150 bytes a line more, and one of 2 M short lines about
// 200. The figures here are a little above, so that a page that passes fits.
constexpr qint64 PageCostPerByte = 8;
constexpr qint64 PageCostPerLine = 180;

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
