#include "platform/date_text.h"

#include <QRegularExpression>

QString timeText(const QTime &time, const QLocale &locale)
{
    // The long format is the one with seconds; it may also name the time zone ("t"), which the
    // text leaves out. Quoted literals in the format are left alone.
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(
        QStringLiteral("\\s*\\bt+\\b\\s*(?=(?:[^']*'[^']*')*[^']*$)"));
    format.replace(zone, QStringLiteral(" "));
    return locale.toString(time, format.trimmed());
}

QString shortDateText(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}
