/*
 * Prints a tag pair's four numbers; QTest::toString() allocates the string, which its caller frees
 * with delete[].
 */
#include "tag_pair_string.h"

#include <QTest>

char *toString(const TagPair &pair)
{
    return QTest::toString(QStringLiteral("open %1+%2 close %3+%4")
                               .arg(pair.openStart)
                               .arg(pair.openLength)
                               .arg(pair.closeStart)
                               .arg(pair.closeLength));
}
