#include "accessible/accessible_role.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace accessible {
namespace {

const char* const RoleProperty = "ardelvaneAccessibleRole";

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* Widget, QAccessible::Role Role) : QAccessibleWidget(Widget, Role) {}
};

QAccessibleInterface* RoleFactory(const QString&, QObject* Object) {
    if (Object == nullptr || !Object->isWidgetType()) {
        return nullptr;
    }
    const QVariant Role = Object->property(RoleProperty);
    if (!Role.isValid()) {
        return nullptr;
    }
    return new RoleAccessible(static_cast<QWidget*>(Object), QAccessible::Role(Role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget* Widget, QAccessible::Role Role) {
    static const bool Installed = [] {
        QAccessible::installFactory(RoleFactory);
        return true;
    }();
    Q_UNUSED(Installed);
    Widget->setProperty(RoleProperty, int(Role));
    // An interface Qt built before (for a child added, a title set) is kept for the widget's
    // life: it is dropped, and the next client gets one in the role above.
    QAccessibleInterface* Built = QAccessible::queryAccessibleInterface(Widget);
    if (Built != nullptr && Built->role() != Role) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Built));
    }
}

}  // namespace accessible
