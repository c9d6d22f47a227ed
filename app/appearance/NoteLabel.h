#pragma once

#include <QString>

namespace vesk {

class WrappingLabel;

// A note under a control: plain text in the caption font and the secondary style, wrapping onto as many lines as
// it needs.
WrappingLabel* noteLabel(const QString& text = {});

} // namespace vesk
