#include "ui/PaletteRules.h"

#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>

#include <vector>

namespace {

// The palette the widget would have without its rules: the application's for its
// class, with what its parent was given explicitly.
QPalette inheritedPalette(const QWidget& widget)
{
    const QPalette application = QApplication::palette(&widget);
    const QWidget* parent = widget.isWindow() ? nullptr : widget.parentWidget();
    return parent ? parent->palette().resolve(application) : application;
}

class PaletteRules : public QObject {
public:
    explicit PaletteRules(QWidget* widget)
        : QObject(widget), mWidget(widget)
    {
        widget->installEventFilter(this);
    }

    void Add(PaletteRule rule)
    {
        mRules.push_back(std::move(rule));
        Apply();
    }

    void Apply()
    {
        // Setting the palette sends a palette change of its own.
        if (mApplying)
            return;
        const QScopedValueRollback applying(mApplying, true);
        QPalette shown = inheritedPalette(*mWidget);
        shown.setResolveMask(0); // only the roles the rules set are the widget's own
        for (const PaletteRule& rule : mRules)
            rule(shown);
        if (shown != mWidget->palette())
            mWidget->setPalette(shown);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ApplicationPaletteChange:
        case QEvent::PaletteChange:
        case QEvent::ParentChange:
            Apply();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* mWidget;
    std::vector<PaletteRule> mRules;
    bool mApplying = false;
};

PaletteRules* rulesOf(QWidget* widget)
{
    for (QObject* child : widget->children())
        if (auto* rules = dynamic_cast<PaletteRules*>(child))
            return rules;
    return nullptr;
}

} // namespace

void addPaletteRule(QWidget* widget, PaletteRule rule)
{
    PaletteRules* rules = rulesOf(widget);
    if (!rules)
        rules = new PaletteRules(widget);
    rules->Add(std::move(rule));
}

void applyPaletteRules(QWidget* widget)
{
    if (PaletteRules* rules = rulesOf(widget))
        rules->Apply();
}
