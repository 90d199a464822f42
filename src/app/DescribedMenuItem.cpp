// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DescribedMenuItem.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// Gives marked menu actions an accessible object that also reports a description.
// DescribeToScreenReaders installs a factory and sets a property on the action; when Qt asks for
// that action's interface, the factory finds the property and builds the object, and it answers
// null for other objects so that they keep their usual interface. The object stores only a guarded
// pointer to the action and reads text, state and place afresh at each call, so a new caption or
// status tip needs no update here.
constexpr char kDescribed[] = "korvanelDescribedMenuItem";

// What Qt's menu item tells, and the description besides.
class DescribedMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit DescribedMenuItem(QAction* action)
        : action_(action)
    {
    }

    // False once the action is deleted or belongs to no menu; rect() and state() use the menu
    // untested, so they count on this holding.
    bool isValid() const override { return action_ && menu(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu() ? menu()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text which) const override
    {
        switch (which) {
        case QAccessible::Name:
            return QString(action_->text()).remove(u'&');
        case QAccessible::Description:
            return action_->statusTip();
        case QAccessible::Accelerator:
            return action_->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        // The geometry is relative to the menu, while accessibility clients expect screen
        // coordinates.
        const QRect inMenu = menu()->actionGeometry(action_);
        return QRect(menu()->mapToGlobal(inMenu.topLeft()), inMenu.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.disabled = !action_->isEnabled();
        state.invisible = !action_->isVisible() || !menu()->isVisible();
        state.checkable = action_->isCheckable();
        state.checked = action_->isChecked();
        state.focused = menu()->activeAction() == action_;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the conversion to void*: the action interface is the second
        // base, at another address than this.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return action_->isEnabled() ? QStringList { pressAction() } : QStringList {};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && action_->isEnabled()) {
            // Triggering from code leaves the menu open, so it is hidden afterwards.
            action_->trigger();
            menu()->hide();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* menu() const
    {
        if (!action_)
            return nullptr;
        // An action can sit in several widgets; the first menu among them counts as its parent.
        for (QObject* owner : action_->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(owner))
                return menu;
        return nullptr;
    }

    QPointer<QAction> action_;
};

QAccessibleInterface* CreateDescribedMenuItem(const QString&, QObject* object)
{
    if (auto* action = qobject_cast<QAction*>(object); action && action->property(kDescribed).toBool())
        return new DescribedMenuItem(action);
    return nullptr;
}

} // namespace

void DescribeToScreenReaders(QAction* item)
{
    // A static initializer runs once, so marking several items installs a single factory.
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(CreateDescribedMenuItem);
        return true;
    }();
    item->setProperty(kDescribed, true);
}
