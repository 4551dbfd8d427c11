#pragma once

#include "lang/Texts.h"

#include <QPushButton>
#include <QString>

namespace ui {

// One caption or hint of a window in English, French, Italian and Spanish (UTF-8 literals).
struct Text4 {
    const char* en;
    const char* fr;
    const char* it;
    const char* es;

    // The text of a language index (1 French, 3 Italian, 4 Spanish, anything else English).
    QString in(int language) const
    {
        switch (language) {
        case lang::French:
            return QString::fromUtf8(fr);
        case lang::Italian:
            return QString::fromUtf8(it);
        case lang::Spanish:
            return QString::fromUtf8(es);
        default:
            return QString::fromUtf8(en);
        }
    }
};

// A child control with its object name, under which tests and the help find it.
template <class Control> Control* namedChild(QWidget* parent, const char* name)
{
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

// A push button that does not take the Enter key from the window's default button.
inline QPushButton* plainButton(QWidget* parent, const char* name, const QString& text = {})
{
    auto* button = namedChild<QPushButton>(parent, name);
    button->setText(text);
    button->setAutoDefault(false);
    return button;
}

} // namespace ui
