#pragma once

// Fixes the C library's bounds for large blocks; called once at the start of the process,
// before any page is read.
//
// Left alone, the C library serves blocks of 128 KB and more from mappings of their own, but
// each time such a block is freed it raises that bound to the freed block's size (up to
// 32 MB). Once the bytes of a 10 MB page were freed after decoding, the growing buffers of the
// document (its text and its lists of pieces and blocks) came from the shared heap until they
// passed 10 MB, each growth a copy that left a hole behind, and the holes stayed resident: the
// peak after opening that page was 129 MB, against 101 MB with the bounds fixed.
void setAllocationBounds();
