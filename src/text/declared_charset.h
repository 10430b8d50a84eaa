#pragma once

#include <QByteArray>
#include <QByteArrayView>

// How far into a page its character set may be declared: a declaration that does not end
// within the first bytes is not looked for, so a page of any size is sniffed in the same time.
constexpr qsizetype CharsetDeclarationReach = 1024;

// The character set a page names in a META element that ends within its first bytes, as
// written: <meta charset=NAME>, or <meta http-equiv="Content-Type" content="...; charset=NAME">,
// any case, quotes optional. A META inside a comment does not count; the first that names one
// does. Empty when there is none.
QByteArray declaredCharset(QByteArrayView bytes);
