#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// The locale's time with seconds and without a time zone ("2:05:09 PM").
QString timeText(const QTime &time, const QLocale &locale);
// The locale's short date ("1/16/97").
QString shortDateText(const QDate &date, const QLocale &locale);
