// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The README's playtest tables, between their markers, and what their header is stamped with.
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <string>

namespace talvo::levels::test {

// The text between the README's markers; empty, with a failure, when they are missing.
inline std::string readmePlaytestTable()
{
    const std::string readme = talvo::test::readFileText(TALVO_README);
    const size_t begin = readme.find("<!-- playtest table begin -->");
    const size_t end = readme.find("<!-- playtest table end -->");
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        ADD_FAILURE() << "the README has no playtest table between its markers";
        return {};
    }
    return readme.substr(begin, end - begin);
}

// The `length` characters after `mark` in the table's stamp; empty when there is no such mark.
inline std::string stamped(const std::string &table, const std::string &mark, size_t length)
{
    const size_t at = table.find(mark);
    return at == std::string::npos ? std::string() : table.substr(at + mark.size(), length);
}

} // namespace talvo::levels::test
