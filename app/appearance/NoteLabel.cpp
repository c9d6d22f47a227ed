/*
 * Builds the label without a parent, so the caller has to put it in a layout or delete it.
 */
#include "app/appearance/NoteLabel.h"

#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "views/TextStyle.h"

namespace vesk {

WrappingLabel* noteLabel(const QString& text)
{
    auto* label = new WrappingLabel(text);
    label->setFont(viewFont(TextStyle::caption));
    setTone(*label, Tone::secondary);
    return label;
}

} // namespace vesk
