#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/<target>/, one file per case.

The cases are the edge cases the unit tests hold for each reader; libFuzzer grows from them.
Run it again after changing a case; the files are committed.
"""
import base64
import pathlib
import shutil
import struct

HERE = pathlib.Path(__file__).resolve().parent


def utf16(text):
    return text.encode("utf-16-le", "surrogatepass")


def all_byte_values():
    out = bytearray()
    for b in range(256):
        if b == 0x0D:
            continue
        if b == 0x0A:
            out.append(0x0D)
        out.append(b)
    return bytes(out)


DOCUMENT_CODEC = {
    "crlf": b"a\r\nb\r\n",
    "lf-without-final-break": b"a\nb",
    "cr": b"a\rb\r",
    "one-line": b"abc",
    "empty": b"",
    "mixed-most-frequent": b"a\r\nb\nc\rd\n",
    "mixed-tie": b"a\nb\r\n",
    "cr-at-the-end": b"a\r\nb\r",
    "cr-before-crlf": b"a\r\r\nb",
    "only-line-breaks": b"\r\n\r\n",
    "bom": b"\xEF\xBB\xBFhi",
    "two-boms": b"\xEF\xBB\xBF\xEF\xBB\xBFx\r\n",
    "bom-only": b"\xEF\xBB\xBF",
    "utf8": b"<p>caf\xC3\xA9</p>\r\n<p>na\xC3\xAFve \xE2\x82\xAC</p>\r\n",
    "nul-bytes": b"a\0b\r\n\0",
    "incomplete-sequence-at-the-end": b"<p>caf\xE9",
    "overlong": b"\xC0\xAF\n",
    "encoded-surrogate": b"\xED\xA0\x80",
    "beyond-max": b"\xF4\x90\x80\x80",
    "largest-code-point-and-noncharacters": b"\xF4\x8F\xBF\xBF\xEF\xBF\xBE\xEF\xBF\xBF",
    "supplementary": b"\xF0\x9F\x98\x80\n",
    "windows-1252-punctuation": b"\x93q\x94 \x85\r\n",
    "unassigned-bytes": b"\x81\x8D\x8F\x90\x9D",
    "bom-then-invalid": b"\xEF\xBB\xBF\xE9",
    "all-byte-values": all_byte_values(),
    "nbsp-and-line-separator": b"a\xC2\xA0 b\xE2\x80\xA8 c\r\n",
    # As UTF-16 units too: a lone surrogate, and U+FEFF first.
    "utf16-lone-surrogate": utf16("a\ud800b\n"),
    "utf16-feff-first": utf16("\ufeffa\nb"),
    "utf16-outside-windows-1252": utf16("\u0151\u20ac\u0080"),
    # Files with a UTF-16 byte-order mark, and UTF-8 with a few stray bytes.
    "utf16-le-bom": b"\xFF\xFE" + utf16("<p>hi \u20ac</p>\r\n"),
    "utf16-be-bom": b"\xFE\xFF" + "<p>hi \u20ac</p>\r\n".encode("utf-16-be"),
    "utf16-le-bom-lone-surrogate": b"\xFF\xFE" + utf16("a\udc00\n"),
    "utf16-bom-odd-length": b"\xFF\xFEa\n\x00",
    "utf8-stray-byte": b"<p>caf\xC3\xA9\xA0na\xC3\xAFve</p>\r\n",
    "utf8-stray-lead-byte-at-the-end": b"caf\xC3\xA9 \xE2\x82",
    "utf8-stray-bytes-forming-a-bom": b"\xFF\xFE\xC3\xA9",
    # Pages in the character set they declare, and declarations that do not hold.
    "declared-koi8-r": '<meta charset="koi8-r">\r\n<p>Привет, мир</p>\r\n'.encode("koi8_r"),
    "declared-shift-jis-content-type": (
        '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\n'
        "<p>日本語のテキスト ｶﾀｶﾅ</p>\n"
    ).encode("shift_jis"),
    "declared-gb18030-four-byte": "<META CHARSET=gb18030>\r<p>你好 € 😀\u0080</p>\r".encode("gb18030"),
    "declared-iso-8859-2-unquoted": "<meta http-equiv=content-type content=text/html;charset=iso-8859-2>Zażółć".encode(
        "iso8859_2"
    ),
    "declared-euc-kr": "<meta charset='euc-kr' />\n<p>안녕하세요</p>".encode("euc_kr"),
    "declared-big5-mixed-endings": "<meta charset=big5>\r\n你好\n世界\r".encode("big5"),
    "declared-shift-jis-that-lies": b"<meta charset=shift_jis>\x82 a",
    "declared-shift-jis-written-back-otherwise": b"<meta charset=shift_jis>\xED\x40",
    "declared-gb18030-cut-short": b"<meta charset=gb18030>\xC4\xE3\xBA",
    "declared-in-a-comment": b"<!-- <meta charset=koi8-r> -->\xF0\xD2",
    "declared-past-1024-bytes": b"<p>" + b"a" * 1010 + b"<meta charset=koi8-r>\xF0\xD2",
    "declared-latin-1": b"<meta charset=iso-8859-1>\x93q\x94",
    "declared-utf-16": b"<meta charset=utf-16>\xF0\xD2",
    "declared-with-stray-bytes": b"<meta charset=koi8-r>caf\xC3\xA9\xA0",
    "declared-after-a-bom": b"\xEF\xBB\xBF<meta charset=koi8-r>\xF0\xD2",
}


def settings_lines(*values, ending=b"\r\n"):
    return b"".join(b'"' + v.encode() + b'"' + ending for v in values)


SETTINGS_FILE = {
    "first-run": settings_lines("", "/web/A.HTM"),
    "worked-example": settings_lines("", "K", *"ABCDEFGHIJ"),
    "more-than-eleven-lines": settings_lines(*("old%d" % i for i in range(14))),
    "empty-line-among-paths": b'""\r\n"/a"\r\n\r\n"/c"\r\n',
    "lf-without-final-break": b'"/bin/b"\n"/a"\n"/b"',
    "no-quotes": b"browser\r\n/a\r\n",
    "empty": b"",
    "quote-inside-value": b'"/web/a"b.htm"\r\n',
    "text-around-the-quotes": b'  "x" junk\r\n',
    "one-quote": b'"/web/a.htm\r\n',
    "quotes-and-line-ends-only": b'"\r"\n"\n\r\r"""\n\n"',
    "cr-inside-a-value": b'""\r\n"/web/a\rb.htm"\r\n',
    "ampersand": settings_lines("", "/web/R&D.htm"),
    "invalid-utf8": b'""\r\n"/web/caf\xE9.htm"\r\n',
}

TEXT, LINK, VLINK, BGCOLOR = range(4)


def body(name, rgb, page):
    return bytes([name]) + bytes(rgb) + page.encode()


RED, BLACK, MAGENTA = (255, 0, 0), (0, 0, 0), (255, 0, 255)
BODY_TAG = {
    "replace-digits": body(TEXT, RED, '<BODY BGCOLOR="#C0C0C0" TEXT="#000000">'),
    "lower-case-digits": body(TEXT, MAGENTA, '<BODY TEXT="#ff00ff">'),
    "short-value": body(TEXT, (0, 0, 255), '<BODY TEXT="#FF">'),
    "unquoted-ends-at-the-tag-end": body(TEXT, RED, "<BODY TEXT=#000080>"),
    "unquoted-ends-at-a-space": body(LINK, RED, "<BODY TEXT=#000080 LINK=#FF0000>"),
    "new-attribute": body(TEXT, BLACK, "<BODY>"),
    "new-attribute-keeps-the-rest": body(TEXT, BLACK, 'x<Body BGCOLOR="#C0C0C0">y'),
    "text-outside-the-tag": body(
        TEXT, RED, '<HEAD></HEAD><BODY TEXT="#000000"><P>TEXT="#000000"</P>'),
    "link-beside-vlink": body(LINK, MAGENTA, '<BODY VLINK="#800080">'),
    "link-after-alink": body(LINK, MAGENTA, '<BODY ALINK="#FF0000" LINK="#0000FF">'),
    "colour-name": body(TEXT, RED, '<BODY TEXT="black" LINK="#0000FF">'),
    "unquoted-colour-name": body(TEXT, RED, "<BODY TEXT=black LINK=#0000FF>"),
    "empty-value": body(TEXT, RED, '<BODY TEXT="">'),
    "empty-unquoted-value-at-the-end": body(TEXT, RED, "<BODY TEXT= >"),
    "bare-name": body(TEXT, RED, '<BODY TEXT LINK="#0000FF">'),
    "bare-name-right-after-a-quote": body(TEXT, RED, '<BODY BGCOLOR="#C0C0C0"TEXT>'),
    "file-name-with-hash": body(TEXT, RED, '<BODY BACKGROUND="tile#2.gif" TEXT="#000000">'),
    "file-name-with-hash-name-missing": body(TEXT, RED, '<BODY BACKGROUND="tile#2.gif">'),
    "not-hexadecimal": body(TEXT, RED, '<BODY TEXT="#zz" LINK="#0000FF">'),
    "over-long-value": body(TEXT, RED, '<BODY TEXT="#123456789">'),
    "unquoted-then-tab": body(TEXT, RED, "<BODY TEXT=#000080\tLINK=#FF00FF>"),
    "unquoted-then-line-break": body(VLINK, RED, "<BODY TEXT=#000080\r\nVLINK=#FF00FF>"),
    "never-closed": body(TEXT, RED, '<BODY TEXT="#000000"\nHello'),
    "never-closed-new-attribute": body(TEXT, RED, "<BODY\nHello"),
    "quote-never-closed": body(TEXT, RED, '<BODY TEXT="#FF0000>'),
    "single-quotes": body(TEXT, RED, "<BODY TEXT='#00FF00'>"),
    "name-inside-a-value": body(TEXT, RED, '<BODY onload="text=#FF0000">'),
    "space-around-equals": body(LINK, RED, '<BODY link ="#FF00FF">'),
    "reverse-order": body(
        BGCOLOR, RED, '<body bgcolor ="#FFFFFF" vlink ="#800080" link ="#FF00FF" text ="#000000">'),
    "longer-word": body(BGCOLOR, RED, 'x<BODYX link="#123456">'),
    "equals-right-after-body": body(TEXT, RED, '<BODY=" link=#1">'),
    "no-break-space": body(TEXT, RED, "<BODY\u00a0TEXT=#123456>"),
    "letters-that-lower-case-to-ascii": body(LINK, RED, "<BODY L\u0130NK=#123456 LIN\u212a=#654321>"),
    "no-tag": body(TEXT, RED, "<HTML><BOD></HTML>"),
    "head-end": body(TEXT, RED, "<HEAD><TITLE>title</TITLE></HEAD><P>"),
    "head-end-with-spaces": body(TEXT, RED, "<html><head></head  ><p>"),
    "head-never-closed": body(TEXT, RED, "<HEAD></HEAD"),
    "two-head-ends": body(TEXT, RED, "</head>x</HEAD><body>"),
}

MATCH_CASE, PIECE, PIECE_UPPER, PIECE_LOWER = 1, 2, 4, 8


def find(text, needle, start=0, flags=0):
    header = struct.pack("<BhBH", flags, start, len(utf16(needle)) // 2, 0)
    return header + utf16(needle) + utf16(text)


def find_piece(text, at, length, start=0, flags=PIECE):
    return struct.pack("<BhBH", flags, start, length, at) + utf16(text)


FIND_STEP = {
    "from-the-beginning": find("<P>html", "html"),
    "from-inside-a-match": find("abcabc", "abc", 1, MATCH_CASE),
    "no-wrap-around": find("abcabc", "abc", 4),
    "caret-at-the-end": find("abc", "c", 3),
    "needle-longer-than-the-rest": find("abcd", "cde", 2),
    "whole-text": find("Quill", "quill"),
    "empty-needle": find("abc", "", 2, MATCH_CASE),
    "empty-needle-at-the-end": find("abc", "", 3),
    "empty-text": find("", "a"),
    "negative-start": find("abc", "b", -5),
    "after-the-last-block": find("x" * 70 + "Ab", "ab"),
    "across-a-block-boundary": find("x" * 31 + "aB", "ab"),
    "line-breaks": find("one\ntwo\nthree", "\nt", 4, MATCH_CASE),
    "overlapping": find("aaaa", "aa"),
    "restart-inside-a-failed-match": find("aaaab", "aaab", 0, MATCH_CASE),
    "restart-case-off": find("AbAbAbC abababc", "ababc"),
    "beyond-ascii": find("\u00c4rger, \u00e4rger, \u00c4RGER", "\u00e4rger"),
    "surrogate-pairs": find("x\U00010400y\U00010428", "\U00010428"),
    "lone-surrogates": find("a\ud800b\udc00\ud801", "\udc00"),
    "kelvin-sign": find("\u212a K k", "k"),
    "three-thetas": find("\u03f4 \u0398 \u03b8", "\u0398"),
    "dotted-capital-i": find("\u0130i x", "X"),
    "long-s-and-final-sigma": find("\u017f S s \u03c2 \u03a3 \u03c3", "s"),
    "piece-upper-cased": find_piece("Hello World", 6, 5, 0, PIECE | PIECE_UPPER),
    "piece-lower-cased": find_piece("\u0130stanbul ISTANBUL", 0, 8, 1, PIECE | PIECE_LOWER),
}

DATE_FINDER = {
    "after-a-space-up-to-a-tag": "Last Updated: 1/16/97<BR>",
    "at-the-very-start": "12/25/1997 was a Thursday",
    "at-the-very-end": "updated 1/16/97",
    "one-or-two-between-the-slashes": "1/6/97 1/16/97 1/123/97",
    "one-after-the-other": "x 1/16/97 2/3/97",
    "no-digit-before-the-second-slash": "a/b/c and and/or",
    "web-address": "see http://example.com/index.htm",
    "nothing-before-the-first-slash-is-tested": "x/1/y",
    "search-goes-on-after-the-year": "1/2/3/4",
    "rejected-slash-begins-a-date": "go a/b/12/31 now",
    "stops": "<TD>1/16/97</TD>\n1/16/97\r1/16/97\u20291/16/97\u20281/16/97\t1/16/97",
    "punctuation-does-not-stop": "Updated:(1/16/97)",
    "comma-dates": "Updated January 16, 1997. Jan 6, 1997 on Jan. 16, 1997",
    "comma-date-after-a-line-break": "Text\nMarch 3, 1998",
    "comma-in-the-first-four-places": "16, 1997",
    "comma-no-space": "5,10",
    "no-month-word": "add 1 2, 3",
    "right-after-the-comma-is-not-tested": "Jan 16,1997",
    "year-past-the-end": "Jan 16, ",
    "comma-found-again-after-a-date": "May 5, 1997, Jun 6, 1998",
    "both-kinds": "January 16, 1997 and 1/16/97, then 2/3/97",
    "empty": "",
}

# Operations of the text-buffer target: kind, position (16 bits), length, then the bytes
# that pick the inserted characters.
INSERT, REMOVE, REPLACE, UNDO, REDO, WHOLE, TYPING, ERASING = range(8)


def buffer_case(start, *operations):
    units = utf16(start)
    out = bytearray([len(units) // 2]) + units
    for kind, at, length, *picks in operations:
        out += bytes([kind]) + struct.pack("<H", at) + bytes([length]) + bytes(picks)
    return bytes(out)


TEXT_BUFFER = {
    "type-a-run-then-undo-it": buffer_case("<P>\n", (TYPING, 3, 1, 0), (TYPING, 4, 1, 1),
                                           (TYPING, 5, 1, 2), (UNDO, 0, 0), (REDO, 0, 0)),
    "backspace-run": buffer_case("ab\ncd\nef", (ERASING, 4, 1), (ERASING, 3, 1),
                                 (ERASING, 2, 1), (UNDO, 0, 0)),
    "delete-run": buffer_case("ab\ncd", (ERASING, 1, 1), (ERASING, 1, 1), (UNDO, 0, 0)),
    "replace-across-lines": buffer_case("one\ntwo\nthree", (REPLACE, 2, 6, 2, 0, 3, 2, 1, 2),
                                        (UNDO, 0, 0), (UNDO, 0, 0), (REDO, 0, 0)),
    "characters-that-are-no-line-breaks": buffer_case("a\rb\u2029c\ufdd0d",
                                                      (INSERT, 1, 4, 4, 5, 6, 7),
                                                      (REMOVE, 0, 3), (WHOLE, 0, 0)),
    "edits-far-apart-move-the-gap": buffer_case("x\n" * 40, (INSERT, 79, 2, 2, 2),
                                                (INSERT, 0, 2, 2, 0), (REMOVE, 40, 8),
                                                (WHOLE, 0, 0), (INSERT, 20, 1, 2)),
    "edit-after-undo-drops-the-redo": buffer_case("abc", (INSERT, 0, 1, 2), (UNDO, 0, 0),
                                                  (INSERT, 3, 1, 0), (REDO, 0, 0)),
    "empty": buffer_case("", (INSERT, 0, 3, 2, 3, 2), (REMOVE, 0, 8), (UNDO, 0, 0)),
}


# The lexer's start state: mode and element, as numbered in HtmlLineState.
(TEXT_MODE, TAG, AFTER_NAME, BEFORE_VALUE, DOUBLE_QUOTED, SINGLE_QUOTED, COMMENT, DECLARATION,
 BOGUS_COMMENT, RAW_TEXT, ESCAPED_SCRIPT, DOUBLE_ESCAPED_SCRIPT, ESCAPABLE_RAW_TEXT) = range(13)
NO_ELEMENT, SCRIPT, STYLE, XMP, IFRAME, NOEMBED, NOFRAMES, PLAINTEXT, TITLE, TEXTAREA = range(10)


def lex(text, mode=TEXT_MODE, element=NO_ELEMENT, part=6):
    """The lexer from a state, the text also lexed in parts of part + 1 characters."""
    return bytes([mode, element, part]) + utf16(text)


HTML_LEXER = {
    "tags-and-values": lex('<TABLE BORDER=1><a href="x.htm" title=\'it\'>t</a>'),
    "quoted-value-holds-gt": lex('<a title="a>b">c'),
    "unquoted-and-slash": lex("<hr width=80% align=center><img src=a.gif/><br/>"),
    "no-blank-after-quote": lex('<a href="x"title="y" =b c"d=e>'),
    "tag-across-lines": lex('<a\nhref="x"\n>t<a title="one\n>two">t<a href\n=x>'),
    "comments": lex("a<!-- x -->b<!---->c<!-->d<!--->e<!-- f --!>g<!-- h --->i"),
    "comment-across-lines": lex("<!-- one\ntwo --\n>three -->four"),
    "declarations": lex('<!DOCTYPE x "a>b"><?xml version="1.0"?><!BASE HREF="url"><!- x ->'),
    "not-tags": lex("a < b <3 <> <\u00e9> </> </ p> a </\np>x &amp b"),
    "references": lex("&amp;&#169;&#xA9;&#XA9;&#169 &foo; & &; &#; &#x; &1;&lt;<b>"),
    "long-reference-name": lex("&" + "a" * 40 + ";"),
    "script": lex('<script>if (a<b) s="</script>";</script>x'),
    "script-end-tags": lex("<script>a</scripts>b</script1></SCRIPT >"),
    "script-attributes-across-lines": lex('<SCRIPT\ntype="text/javascript" />x<y\n</script\n>b'),
    "escaped-script": lex('<script><!-- w("<script></script>"); --></script>x'),
    "escaped-script-across-lines": lex("<script><!--\n<script>\n</script>\n-->\n</script>"),
    "escaped-script-ends": lex("<script><!--></script><script><!--<script>--></script>"),
    "style": lex("<style>p > b {color:red}</STYLE>"),
    "textarea-title-xmp": lex("<textarea><b>&amp;</textarea><title>a<b></title><xmp><b></xmp>"),
    "plaintext": lex("<plaintext></plaintext>\n<b>"),
    "ascii-case-only": lex("<SCR\u0130PT><b><\u017fcript>"),
    "start-in-tag": lex(" b=c>d", TAG, SCRIPT),
    "start-after-name": lex("b>", AFTER_NAME),
    "start-before-value": lex(" 'x'>", BEFORE_VALUE),
    "start-in-value": lex("a'b\">", DOUBLE_QUOTED),
    "start-in-single-quoted-value": lex("a\"b'>", SINGLE_QUOTED),
    "start-in-comment": lex("->b-->c", COMMENT),
    "start-in-declaration": lex("a>b", DECLARATION),
    "start-in-bogus-comment": lex("a>b", BOGUS_COMMENT),
    "start-in-style": lex("a</style>", RAW_TEXT, STYLE),
    "start-in-escaped-script": lex("a-->b", ESCAPED_SCRIPT, SCRIPT),
    "start-in-double-escaped-script": lex("</script>a-->", DOUBLE_ESCAPED_SCRIPT, SCRIPT),
    "start-in-title": lex("&lt;</title>", ESCAPABLE_RAW_TEXT, TITLE),
    "start-out-of-range": lex("<b", 200, 200),
    "start-out-of-range-empty-line": lex("", RAW_TEXT, 0x60, 0x60),
    "raw-text-without-element": lex("</script>", RAW_TEXT),
    "lone-surrogates-and-blanks": lex("<a\ud800 b\tc\rd\fe=\udc00>\r\n"),
    "empty": lex(""),
}


# Recovery records, as src/recovery/recovery_record.cpp writes them; the check value as
# src/text/content_hash.cpp computes it.
MASK = (1 << 64) - 1
P1, P2, P3 = 0x9E3779B185EBCA87, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9


def rotl(x, r):
    return ((x << r) | (x >> (64 - r))) & MASK


def hash_round(acc, value):
    return rotl((acc + value * P2) & MASK, 31) * P1 & MASK


def content_hash(data):
    def word(i):
        return struct.unpack_from("<Q", data, i)[0]

    a, b, c, d = (P1 + P2) & MASK, P2, 0, (0 - P1) & MASK
    i, n = 0, len(data)
    while i + 32 <= n:
        a, b = hash_round(a, word(i)), hash_round(b, word(i + 8))
        c, d = hash_round(c, word(i + 16)), hash_round(d, word(i + 24))
        i += 32
    h = (rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18) + n) & MASK
    while i + 8 <= n:
        h = (rotl(h ^ hash_round(0, word(i)), 27) * P1 + P3) & MASK
        i += 8
    while i < n:
        h = rotl(h ^ (data[i] * P3 & MASK), 11) * P1 & MASK
        i += 1
    h ^= h >> 33
    h = h * P2 & MASK
    h ^= h >> 29
    h = h * P3 & MASK
    return h ^ (h >> 32)


assert content_hash(b"") == 0x9090306C6E91ED59


def record_text(text):
    return struct.pack("<I", len(utf16(text)) // 2) + utf16(text)


def record_endings(endings):
    return struct.pack("<I", len(endings)) + bytes(endings)


CRLF, LF, CR = 0, 1, 2
UTF8, UTF8_BOM, WINDOWS_1252, UTF16_LE, UTF16_BE, DECLARED = range(6)


def record(kind, start=b"", text_length=0, text_hash=0, batches=(), endings=(),
           form=(WINDOWS_1252, LF, 0)):
    """kind 0: empty, 1: file bytes (start), 2: text (start, as UTF-16, with the endings of
    its line breaks). Each batch: its path and edits (position, removed, inserted and the
    endings of the inserted line breaks); form: encoding, line ending, final line break, and
    for a declared set its name."""
    payload = struct.pack("<B", kind)
    if kind:
        payload += struct.pack("<Qq", text_hash, text_length)
    if kind == 1:
        payload += struct.pack("<q", len(start))
    if kind == 2:
        payload += record_endings(endings)
    out = b"QMRECORD" + struct.pack("<II", 2, len(payload)) + payload
    out += struct.pack("<Q", content_hash(payload)) + start
    for path, edits in batches:
        body = struct.pack("<q", 853420509000) + record_text(path)
        body += struct.pack("<BBB", *form[:3]) + (record_text(form[3]) if len(form) > 3 else b"")
        body += struct.pack("<Bqqqq", 1, 1234567890123456789, 42, 7, 99)
        body += struct.pack("<QI", 0xFEEDFACECAFEBEEF, len(edits))
        for position, removed, inserted, *inserted_endings in edits:
            body += struct.pack("<qq", position, removed) + record_text(inserted)
            body += record_endings(inserted_endings[0] if inserted_endings else ())
        out += struct.pack("<II", 0x48435442, len(body)) + body
        out += struct.pack("<Q", content_hash(body))
    return out


def text_record(text, batches, endings=()):
    return record(2, utf16(text), len(text), content_hash(utf16(text)), batches, endings)


KOI8_PAGE = "<meta charset=koi8-r>\r\n\u041f\u0440\u0438\u0432\u0435\u0442\r\n"
KOI8_TEXT = KOI8_PAGE.replace("\r\n", "\n")
TYPED = [("/pages/a.htm", [(0, 0, "Gr\u00fc\u00dfe ")]),
         ("", [(6, 0, "\n\u2713", [LF]), (0, 1, "")])]
UTF16_PAGE = "<P>a</P>\r\n<P>b</P>\n".encode("utf-16-le")
RECOVERY_RECORD = {
    "empty-base": record(0, batches=[("", [(0, 0, "typed")])]),
    "file-bytes": record(1, b"<P>caf\xe9</P>\n", 12, content_hash(utf16("<P>caf\u00e9</P>\n")),
                         TYPED),
    # A page in the set it declares: encoding 5 and the set's name, CR LF, a final line break.
    "file-bytes-declared-koi8-r": record(
        1,
        KOI8_PAGE.encode("koi8_r"),
        len(KOI8_TEXT),
        content_hash(utf16(KOI8_TEXT)),
        TYPED,
        form=(DECLARED, CRLF, 1, "KOI8-R"),
    ),
    "whole-text": text_record("a\u00a0b\u2028c\u2029d\0e\ud83d\ude00\ud800", TYPED),
    "mixed-line-endings": text_record("1\n2\n3\r4", [("", [(1, 0, "\n\n", [CR, LF])])],
                                      [CRLF, LF]),
    "utf-16-page": record(1, b"\xff\xfe" + UTF16_PAGE, 18,
                          content_hash(utf16("<P>a</P>\n<P>b</P>\n")),
                          [("/pages/a.htm", [(0, 0, "x")])], form=(UTF16_LE, CRLF, 1)),
    "last-batch-cut-short": text_record("base", TYPED)[:-7],
    "no-batch": text_record("base", []),
    "edit-outside-the-text": text_record("abc", [("", [(9, 0, "x")])]),
    "file-bytes-of-another-text": record(1, b"new", 3, content_hash(utf16("old")),
                                         [("", [])]),
    "other-version": b"QMRECORD" + struct.pack("<I", 1) + b"\0" * 20,
    "not-a-record": b"<HTML>not a record</HTML>",
}


# Operations of the tag-pairs target: what (0 fragment, 1 character, 2 remove, 3 settle a
# little; 0x80 checks afterwards), a position (16 bits), and the fragment, character or
# length; the first two bytes are the chunk size and the long lines' step.
FRAGMENT, CHARACTER, REMOVE_TEXT, SETTLE = range(4)
CHECK = 0x80
B, END_B, I, END_I, P, END_P, DIV, END_DIV, TABLE, TR, TD, END_TABLE = range(12)
COMMENT_START, COMMENT_END, SCRIPT_START, SCRIPT_END = 20, 21, 22, 23
QUOTE, SPACE, LINE_BREAK, GT, LT = 28, 31, 32, 33, 34


def pairs_case(chunk, step, *operations):
    out = bytearray([chunk, step])
    for what, at, amount in operations:
        out += bytes([what]) + struct.pack("<H", at) + bytes([amount])
    return bytes(out)


def fragments(*names):
    """Fragments put one after the other at the page's end, checked after the last."""
    ops = [(FRAGMENT, 0xFFFF, name) for name in names]
    ops[-1] = (FRAGMENT | CHECK, 0xFFFF, names[-1])
    return ops


TAG_PAIRS = {
    "nested": pairs_case(0, 0, *fragments(DIV, B, I, END_I, END_B, END_DIV)),
    "crossed-then-mended": pairs_case(2, 1, *fragments(B, I, END_B, END_I),
                                      (REMOVE_TEXT | CHECK, 6, 4), (FRAGMENT | CHECK, 6, END_I)),
    "table-without-end-tags": pairs_case(1, 3, *fragments(TABLE, TR, TD, TD, TR, TD, END_TABLE),
                                         (REMOVE_TEXT | CHECK, 0, 7)),
    "comment-typed-before-tags": pairs_case(0, 0, *fragments(P, B, END_B, LINE_BREAK, I, END_I),
                                            (FRAGMENT | CHECK, 0, COMMENT_START),
                                            (SETTLE, 0, 3), (FRAGMENT | CHECK, 8, COMMENT_END),
                                            (REMOVE_TEXT | CHECK, 8, 3)),
    "script-typed-before-tags": pairs_case(5, 5, *fragments(DIV, LINE_BREAK, B, END_B, END_DIV),
                                           (FRAGMENT | CHECK, 0, SCRIPT_START),
                                           (FRAGMENT | CHECK, 0xFFFF, SCRIPT_END)),
    "tag-typed-a-letter-at-a-time": pairs_case(
        0, 0, *fragments(DIV, END_DIV), (CHARACTER | CHECK, 5, 0), (CHARACTER | CHECK, 6, 11),
        (CHARACTER | CHECK, 7, 1), (CHARACTER | CHECK, 7, 2), (REMOVE_TEXT | CHECK, 5, 3)),
    # Edits near chunk starts in a line that drop them, the chunk before taking in their text.
    "dropped-chunk-starts": base64.b64decode(
        "AAYA/wD/AP//AAD//wAGAP8A/wD//wAA//8CAP//AwDo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo"
        "6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo6Ojo"
        "6Ojo6Ojo6Ojo6Oj/MdgsACBhAAD/AYD//wAA////AP8A//8AAP//AgD//wICAP//AwD/MNgsACBhAAD/AYD//wAA"
        "////AP8A//8AAP//AgD//wIH"),
    "long-line-in-steps": pairs_case(
        3, 0, *fragments(*([P, B, END_B, SPACE, QUOTE] * 12)), (REMOVE_TEXT | CHECK, 20, 1)),
}


def write(target, cases):
    folder = HERE / "corpus" / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for name, data in cases.items():
        (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())


write("document_codec", DOCUMENT_CODEC)
write("settings_file", SETTINGS_FILE)
write("body_tag", BODY_TAG)
write("find_step", FIND_STEP)
write("date_finder", DATE_FINDER)
write("text_buffer", TEXT_BUFFER)
write("html_lexer", HTML_LEXER)
write("recovery_record", RECOVERY_RECORD)
write("tag_pairs", TAG_PAIRS)
