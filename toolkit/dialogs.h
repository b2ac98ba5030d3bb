// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <utility>

class QWidget;

namespace talvo {

// Every modal box the screens open goes through here, so tests can answer them.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A plain notice: captioned with the program's title, one OK button.
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
    // Caption "Information", the information icon, OK.
    virtual void information(QWidget *parent, const QString &text) = 0;
    // Caption "Confirm", the question icon, Yes and No; true only for Yes.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    // An input/output error: its message followed by a full stop, captioned with the title.
    virtual void ioError(QWidget *parent, const QString &message) = 0;
};

// The real boxes: modal QMessageBoxes, the plain ones captioned with the program's title.
class MessageBoxes : public Dialogs
{
public:
    explicit MessageBoxes(QString title) : m_title(std::move(title)) {}

    void showMessage(QWidget *parent, const QString &text) override;
    void information(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    void ioError(QWidget *parent, const QString &message) override;

private:
    QString m_title;
};

} // namespace talvo
