#include "ui/named_label_accessible.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>

namespace ui {
namespace {

class NamedLabelAccessible : public QAccessibleWidget {
    Q_DECLARE_TR_FUNCTIONS(ui::NamedLabelAccessible)

public:
    explicit NamedLabelAccessible(QLabel* Label)
        : QAccessibleWidget(Label, QAccessible::StaticText) {}

    QString text(QAccessible::Text Kind) const override {
        const QString Shown = static_cast<const QLabel*>(widget())->text();
        if (Kind == QAccessible::Value) {
            return Shown;
        }
        if (Kind == QAccessible::Name) {
            //: A counter read out by a screen reader: what it counts, then its count.
            return tr("%1: %2").arg(widget()->accessibleName(), Shown);
        }
        return QAccessibleWidget::text(Kind);
    }
};

QAccessibleInterface* NamedLabelFactory(const QString& ClassName, QObject* Object) {
    if (ClassName != QLatin1String(QLabel::staticMetaObject.className())) {
        return nullptr;
    }
    auto* Label = qobject_cast<QLabel*>(Object);
    if (Label == nullptr || Label->accessibleName().isEmpty()) {
        return nullptr;
    }
    return new NamedLabelAccessible(Label);
}

}  // namespace

void NameLabel(QLabel* Label, const QString& Name) {
    static const bool Installed = [] {
        QAccessible::installFactory(NamedLabelFactory);
        return true;
    }();
    Q_UNUSED(Installed);
    Label->setAccessibleName(Name);
    // Qt built the label's interface as soon as its text was set, before it had a name of its
    // own, and keeps it: it is dropped, and the next client gets the one above.
    QAccessibleInterface* Built = QAccessible::queryAccessibleInterface(Label);
    if (Built != nullptr && dynamic_cast<NamedLabelAccessible*>(Built) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Built));
    }
}

void LabelTextChanged(QLabel* Label) {
    if (QAccessible::isActive() && !Label->accessibleName().isEmpty()) {
        QAccessibleEvent Changed(Label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&Changed);
    }
}

}  // namespace ui
