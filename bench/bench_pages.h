#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The pages the benchmarks work on: hand-written-looking HTML with CR LF line ends, or the same
// markup on one line as a minified page. Each ends in the things the commands look for, so
// every search runs through the whole page:
//   <P>Last Updated: January 16, 1997</P>   (Find's match; the page's only date)
//   <BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#0000FF" VLINK="#800080">
// No other "<BODY", no other date, no other "last updated" occurs in them.
struct BenchPage
{
    QString name;     // "10 MB", "1 MB line"
    qsizetype target; // bytes the page is made to reach
    bool oneLine;
};

// The five pages of a run: 1, 10 and 50 MB of lines; 100 KB and 1 MB on a single line.
const std::vector<BenchPage> &benchPages();
const BenchPage *findBenchPage(const QString &name);

// The UTF-8 bytes of page, at least page.target long and less than a kilobyte more.
QByteArray makePageBytes(const BenchPage &page);

// What the page ends with, as the editor holds it.
extern const char PageFindText[];     // the search text, in other letter case than the page's
extern const char PageDateText[];     // the date at the end
extern const char PageBodyTagStart[]; // how the BODY tag at the end begins
