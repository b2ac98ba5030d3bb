// SPDX-License-Identifier: GPL-3.0-or-later
#include "design.h"

#include "colors.h"
#include "gauge.h"
#include "shape.h"

#include <QVariant>
#include <QWidget>
#include <cstdlib>

namespace talvo {

namespace {

// Carries the looks given in a form description, held as dynamic properties, over to the live
// widgets. applyDesign() visits the root and its descendants, and applyTo() reads each widget's
// properties and passes them to the setter that fits its type. A control's background is kept
// twice, as the exact BgrColor under this property name and as a palette colour for painting, so
// change it through setControlColor() to keep both in step.
constexpr char kColorValue[] = "designColorValue";

std::optional<BgrColor> designedColor(const QWidget *w, const char *property)
{
    const QVariant v = w->property(property);
    // A property the description leaves out gives nullopt, so the widget keeps what it had.
    if (!v.isValid())
        return std::nullopt;
    const auto color = parseBgrColor(v.toString());
    // Checked only in builds with assertions; elsewhere an unreadable colour is skipped like an
    // absent one.
    Q_ASSERT_X(color, property, "unknown colour in a form description");
    return color;
}

void applyTo(QWidget *w)
{
    const QVariant height = w->property("fontHeight");
    if (height.isValid())
        w->setFont(designFont(height.toInt()));

    // Each cast gives null for other widget types, which limits the brush colour to shapes and the
    // fore and back colours to gauges.
    auto *gauge = qobject_cast<Gauge *>(w);
    auto *shape = qobject_cast<Shape *>(w);
    // A gauge paints itself entirely from its fore and back colours.
    if (const auto c = designedColor(w, "designColor"); c && !gauge)
        setControlColor(w, *c);
    if (const auto c = designedColor(w, "designBrushColor"); c && shape)
        shape->setBrushColor(*c);
    if (const auto c = designedColor(w, "designForeColor"); c && gauge)
        gauge->setForeColor(*c);
    if (const auto c = designedColor(w, "designBackColor"); c && gauge)
        gauge->setBackColor(*c);
}

} // namespace

QFont designFont(int height)
{
    QFont font(QString::fromLatin1(kDesignFontFamily));
    font.setStyleHint(QFont::SansSerif);
    // The designed faces are narrow for their height; 7/8 of it keeps the widest line
    // ("give your vessel a push in the ") inside its 225-pixel label.
    font.setPixelSize(std::max(1, std::abs(height) * 7 / 8));
    return font;
}

void setControlColor(QWidget *widget, BgrColor color)
{
    // The palette holds only the resolved RGB, from which a system colour could not be told apart
    // again, so controlColor() reads this number instead.
    widget->setProperty(kColorValue, QVariant::fromValue(uint(color)));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(color));
    widget->setPalette(palette);
    // Without this a plain child widget would not paint its Window colour.
    widget->setAutoFillBackground(true);
}

BgrColor controlColor(const QWidget *widget)
{
    const QVariant v = widget->property(kColorValue);
    return v.isValid() ? BgrColor(v.toUInt()) : kColorButtonFace;
}

void applyDesign(QWidget *root)
{
    applyTo(root);
    // findChildren() searches the whole tree below root but leaves out root itself, hence the
    // separate call above.
    for (QWidget *child : root->findChildren<QWidget *>())
        applyTo(child);
}

} // namespace talvo
