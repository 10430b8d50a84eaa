#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A help file is an HTML page in UTF-8. A topic that the keyword search can find carries an
// anchor with its keywords, separated by semicolons:
//     <h2><a name="save-as" data-keywords="Save As; saving, under a new name">Save As</a></h2>
// The anchor's text is the topic's title in the search dialog. Entities may stand in a
// keyword ("&amp;copy;" for "&copy;"); the semicolon that ends one separates nothing.

struct HelpKeyword
{
    QString keyword;
    QString anchor;
    QString topic;
};

// Every keyword of a help page, in the order they stand in it.
QList<HelpKeyword> helpKeywords(QStringView html);

// A help file read whole; problem says in a sentence why it cannot be shown, and is empty when
// html holds the page.
struct HelpFileText
{
    QString html;
    QString problem;
};

HelpFileText readHelpFile(const QString &path);
