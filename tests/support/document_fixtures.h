#pragma once

#include <QByteArray>
#include <QList>

struct DocumentFixture
{
    const char *name;
    QByteArray bytes;
};

// Small document files whose bytes must come back unchanged from an open and an unchanged
// save, by name.
QList<DocumentFixture> documentFixtures();

// The fixtures as a test table: one column, "bytes", one row per case.
void addDocumentFixtureRows();

// Every byte value once, in order except that CR comes just before LF, so the file has one
// consistent line ending; as Windows-1252.
QByteArray allByteValues();
