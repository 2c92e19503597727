#pragma once

#include "common/ui/CommandButton.h"
#include "common/ui/FixedWindow.h"

#include <QPushButton>
#include <QRect>
#include <QString>

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

// Makes the command buttons of a control array in index order, which is
// their order in the focus chain: button i is named "arrayName_i", shows
// captions[i], stands at places[i] (twips) and calls onClick(i) when clicked,
// by the mouse, the space bar or Enter (CommandButton).
template <std::size_t Count, typename OnClick>
void createButtonArray(QWidget *parent, std::array<QPushButton *, Count> &buttons, const QString &arrayName,
                       std::type_identity_t<std::span<const QString, Count>> captions,
                       const std::type_identity_t<std::array<QRect, Count>> &places, OnClick onClick)
{
    for (std::size_t index = 0; index < Count; ++index) {
        buttons[index] = placeControl(new CommandButton(captions[index], parent),
                                      QStringLiteral("%1_%2").arg(arrayName).arg(index), places[index]);
        QObject::connect(buttons[index], &QPushButton::clicked, parent, [onClick, index] { onClick(int(index)); });
    }
}
