#!/usr/bin/python3
"""The character classes the column reader needs, as Python 3.11 has them
(Unicode 14.0.0), written into unicode_tables.h beside this script.

A column file is read by the rules people expect of Python's str: white
space as str.isspace() and str.split() know it, line ends as str.splitlines()
knows them, decimal digits as the \\d of re and Decimal() read them, and the
lower-casing of str.lower() for column names, whose only context rule is the
final sigma (a capital sigma after a cased letter becomes the final form).
Every class is taken from the interpreter's own behaviour, not from a list
typed here:

- white space: the code points c with c.isspace();
- line ends: the c that split 'a' + c + 'b' into two lines;
- digits: the c that re's \\d matches, in runs of ten from a zero, each read
  by Decimal() as its digit value;
- case-ignorable: the c that the final-sigma rule steps over, found from the
  form a capital sigma takes beside it;
- cased: the c, not case-ignorable, after which a capital sigma takes its
  final form;
- and a check that no other code point lower-cases into an ASCII letter or
  digit or into sigma than the four the reader knows (U+0130, U+03A3, U+03C3,
  U+212A).

    /usr/bin/python3 src/datafile/unicode_tables.py          writes unicode_tables.h
    /usr/bin/python3 src/datafile/unicode_tables.py --check  exits 1 unless the header
                                                             is what it writes (77 when
                                                             the interpreter has another
                                                             Unicode version)
"""

import os
import re
import sys
import unicodedata
from decimal import Decimal

VERSION = '14.0.0'
HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = os.path.join(HERE, 'unicode_tables.h')
SIGMA, FINAL_SIGMA, SMALL_SIGMA = '\u03a3', '\u03c2', '\u03c3'
ASCII_KEPT = set('abcdefghijklmnopqrstuvwxyz0123456789')
# The code points outside ASCII whose lower case holds an ASCII letter or
# digit, or sigma; the reader handles exactly these.
KNOWN_LOWER = {0x130: 'i\u0307', 0x3a3: SMALL_SIGMA, 0x3c3: SMALL_SIGMA, 0x212a: 'k'}


def code_points():
    return (c for c in range(sys.maxunicode + 1) if not 0xd800 <= c <= 0xdfff)


def ranges(points):
    out = []
    for c in points:
        if out and out[-1][1] == c - 1:
            out[-1][1] = c
        else:
            out.append([c, c])
    return out


def case_ignorable(ch):
    # Stepped over both ways: after a cased letter and before the end, sigma
    # stays final; before a cased letter, it does not.
    return (('A' + ch + SIGMA).lower()[-1] == FINAL_SIGMA
            and ('A' + SIGMA + ch).lower()[1] == FINAL_SIGMA
            and ('A' + SIGMA + ch + 'A').lower()[1] == SMALL_SIGMA
            and (' ' + ch + SIGMA).lower()[-1] == SMALL_SIGMA)


def cased(ch):
    # Not stepped over, and a sigma after it is final.
    return (' ' + ch + SIGMA).lower()[-1] == FINAL_SIGMA


def tables():
    space = [c for c in code_points() if chr(c).isspace()]
    breaks = [c for c in code_points() if len(('a' + chr(c) + 'b').splitlines()) == 2]
    digit = re.compile(r'\d')
    digits = [c for c in code_points() if digit.match(chr(c))]
    zeros = [c for c in digits if unicodedata.decimal(chr(c)) == 0]
    if sorted(z + k for z in zeros for k in range(10)) != digits:
        raise SystemExit('the digits are not runs of ten from a zero')
    for z in zeros:
        for k in range(10):
            if Decimal(chr(z + k)) != k:
                raise SystemExit('Decimal() reads U+%04X as other than %d' % (z + k, k))
    ignorable = [c for c in code_points() if case_ignorable(chr(c))]
    cased_points = [c for c in code_points() if cased(chr(c))]
    for c in code_points():
        if c < 128:
            continue
        lower = chr(c).lower()
        if any(ch in ASCII_KEPT or ch in (SMALL_SIGMA, FINAL_SIGMA) for ch in lower) or c == 0x3c2:
            if c != 0x3c2 and KNOWN_LOWER.get(c) != lower:
                raise SystemExit('U+%04X lower-cases to %r, which the reader does not know' % (c, lower))
    return space, breaks, zeros, ranges(ignorable), ranges(cased_points)


def hexes(points, per_line=8):
    items = ['0x%X' % c for c in points]
    lines = [', '.join(items[i:i + per_line]) for i in range(0, len(items), per_line)]
    return ',\n    '.join(lines)


def pairs(rs, per_line=4):
    items = ['{0x%X, 0x%X}' % (a, b) for a, b in rs]
    lines = [', '.join(items[i:i + per_line]) for i in range(0, len(items), per_line)]
    return ',\n    '.join(lines)


def header():
    space, breaks, zeros, ignorable, cased_ranges = tables()
    return '''// The character classes of the column reader, as Python %(python)s has them
// (Unicode %(version)s). Written by unicode_tables.py beside this header from the
// interpreter's own behaviour; do not edit (the test
// datafile.unicode_tables_regenerate holds the two together).
#pragma once

#include <array>
#include <string_view>

namespace velkor::unicode {

inline constexpr std::string_view kUnicodeVersion = "%(version)s";

// A run of code points, both ends included.
struct Range {
  char32_t first;
  char32_t last;
};

// White space: str.isspace(), what str.split() and str.strip() remove.
inline constexpr std::array<char32_t, %(n_space)d> kWhiteSpace{{
    %(space)s}};

// Line ends: what str.splitlines() splits at (and CR LF as one).
inline constexpr std::array<char32_t, %(n_breaks)d> kLineEnds{{
    %(breaks)s}};

// The zero of every run of ten decimal digits (\\d, Decimal()), in order.
inline constexpr std::array<char32_t, %(n_zeros)d> kDigitZeros{{
    %(zeros)s}};

// Case-ignorable code points: the final-sigma rule steps over them.
inline constexpr std::array<Range, %(n_ignorable)d> kCaseIgnorable{{
    %(ignorable)s}};

// Cased code points that are not case-ignorable: a capital sigma after one
// of them (and before no other) is lower-cased to the final form.
inline constexpr std::array<Range, %(n_cased)d> kCased{{
    %(cased)s}};

}  // namespace velkor::unicode
''' % {'python': '%d.%d' % sys.version_info[:2], 'version': VERSION,
       'n_space': len(space), 'space': hexes(space),
       'n_breaks': len(breaks), 'breaks': hexes(breaks),
       'n_zeros': len(zeros), 'zeros': hexes(zeros),
       'n_ignorable': len(ignorable), 'ignorable': pairs(ignorable),
       'n_cased': len(cased_ranges), 'cased': pairs(cased_ranges)}


def main(argv):
    if unicodedata.unidata_version != VERSION:
        print('this interpreter has Unicode %s, the tables are of %s'
              % (unicodedata.unidata_version, VERSION))
        return 77 if '--check' in argv else 1
    text = header()
    if '--check' in argv:
        with open(HEADER, encoding='ascii') as f:
            same = f.read() == text
        print('unicode_tables.h is what the script writes' if same
              else 'unicode_tables.h differs from what the script writes')
        return 0 if same else 1
    with open(HEADER, 'w', encoding='ascii') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
