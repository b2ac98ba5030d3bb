// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QTimer>

namespace talvo::test {

// An exit request leaves Qt refusing to run any further event loop in this process; a
// short run of the main loop clears it, so the next test starts afresh.
inline void clearQuitRequest()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace talvo::test
