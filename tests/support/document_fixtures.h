#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct DocumentFixture
{
    const char *name;
    QByteArray bytes;
};

// A page in a character set it declares, with the text it reads as and a character of that
// set to type into it.
struct DeclaredPage
{
    const char *name;
    QByteArray bytes;
    QString text; // line breaks as "\n"
    QByteArray charset;
    QString typed;
    QByteArray typedBytes;
};

// One page in each of KOI8-R, Shift_JIS, GB18030, ISO-8859-2 and EUC-KR.
QList<DeclaredPage> declaredPages();

// Small document files whose bytes must come back unchanged from an open and an unchanged
// save, by name.
QList<DocumentFixture> documentFixtures();

// The fixtures as a test table: one column, "bytes", one row per case.
void addDocumentFixtureRows();

// Every byte value once, in order except that CR comes just before LF, so the file has one
// consistent line ending; as Windows-1252.
QByteArray allByteValues();
