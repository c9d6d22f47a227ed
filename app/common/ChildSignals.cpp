/*
 * Cuts signal connections from all the owner's descendants, nested ones included.
 */
#include "app/common/ChildSignals.h"

#include <QObject>

namespace vesk {

void detachChildSignals(QObject& owner)
{
    for (const QObject* child : owner.findChildren<QObject*>())
        child->disconnect(&owner);
}

} // namespace vesk
