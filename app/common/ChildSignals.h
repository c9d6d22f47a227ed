#pragma once

class QObject;

namespace vesk {

// Qt deletes a widget's children in its base destructor, after the widget's own members are gone; a child that
// signals then (a popup hiding as it goes, its destroyed()) must no longer reach the widget's slots. Called from the
// destructor of a widget whose slots for its children's signals read its members.
void detachChildSignals(QObject& owner);

} // namespace vesk
