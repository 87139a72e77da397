/*
 * Gives MyButton and AlertFormImpl widgets their own Qt accessibility interfaces. Buttons report a
 * name, a description, a pressed state and a press action; alerts report their message as plain
 * text. Accessibility::install registers the factory with QAccessible, and the factory then
 * answers only for these two classes.
 */
#include "widgets/accessibility.h"

#include "widgets/alertformimpl.h"
#include "widgets/mybutton.h"

#include <QAccessibleWidget>
#include <QTextDocumentFragment>

namespace {

class MyButtonAccessible : public QAccessibleWidget
{
public:
    explicit MyButtonAccessible(MyButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    // widget() is the MyButton handed to the constructor, so the cast matches it.
    MyButton* button() const { return static_cast<MyButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return button()->accessibleCaption();
        case QAccessible::Description:
            // The tool tip or the hover text, when it says more than the name already does.
            for (const QString& more : {QAccessibleWidget::text(t), button()->description()})
                if (!more.isEmpty() && more != button()->accessibleCaption())
                    return more;
            return QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Pressed follows the button's own drawn pressed state.
        s.pressed = button()->isShowingPressed();
        return s;
    }

    QStringList actionNames() const override
    {
        // The press action is listed first, ahead of the base class's actions.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction())
            return {QStringLiteral("space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

// Read out as soon as it shows: the message is its description, the title its name.
class AlertAccessible : public QAccessibleWidget
{
public:
    explicit AlertAccessible(AlertFormImpl* alert) : QAccessibleWidget(alert, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* alert = static_cast<const AlertFormImpl*>(widget());
        switch (t) {
        case QAccessible::Name:
            return alert->windowTitle();
        case QAccessible::Description:
            // Rich-text messages are turned into plain text so their tags are not read out.
            // mightBeRichText is a heuristic, so plain text that looks like markup is converted
            // too.
            return Qt::mightBeRichText(alert->text())
                       ? QTextDocumentFragment::fromHtml(alert->text()).toPlainText()
                       : alert->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // The class name must match exactly, and the cast confirms the object; any other object gets
    // nullptr, which leaves it to other factories or Qt's defaults.
    if (className == QLatin1String("MyButton"))
        if (auto* button = qobject_cast<MyButton*>(object))
            return new MyButtonAccessible(button);
    if (className == QLatin1String("AlertFormImpl"))
        if (auto* alert = qobject_cast<AlertFormImpl*>(object))
            return new AlertAccessible(alert);
    return nullptr;
}

} // namespace

namespace Accessibility {

void install()
{
    // A function-local static is initialized only once, so repeated install() calls register the
    // factory once; the comma expression makes the registration part of that initializer.
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

} // namespace Accessibility
