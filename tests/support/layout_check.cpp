// The layout walker: overlapping siblings, controls outside their parent, cut captions.
#include "layout_check.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

namespace taviro::test {

namespace {

QString size_text(const QSize& s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString rect_text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3)").arg(r.x()).arg(r.y()).arg(size_text(r.size()));
}

QString plain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// "QPushButton cmdOk 'OK' in dlgSpectrum" style names for the messages.
QString describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    QString out = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        out += QLatin1Char(' ') + w->objectName();
    if (!text.isEmpty())
        out += QStringLiteral(" '%1'").arg(text.left(40));
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            out += QStringLiteral(" in ") + p->objectName();
            break;
        }
    }
    return out;
}

// Controls whose children are Qt's own parts, not the program's controls.
bool is_compound(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QToolBar*>(w) || qobject_cast<const QMenuBar*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

// The child widgets that show: not hidden, not windows of their own, not Qt's internal parts.
QList<QWidget*> shown_children(const QWidget* parent)
{
    QList<QWidget*> out;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden() || w->size().isEmpty())
            continue;
        out << w;
    }
    return out;
}

void check_label(QLabel* l, QStringList& out)
{
    const QString text = l->text();
    if (text.isEmpty() || !l->pixmap().isNull())
        return;
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return;
    const QFontMetrics fm(l->font());
    const int m = l->margin();
    QRect room = l->contentsRect().adjusted(m, m, -m, -m);
    int indent = l->indent();
    if (indent < 0)
        indent = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const Qt::Alignment a = l->alignment();
    if (a & (Qt::AlignLeft | Qt::AlignRight))
        room.setWidth(room.width() - indent);
    if (a & (Qt::AlignTop | Qt::AlignBottom))
        room.setHeight(room.height() - indent);
    QSize need;
    if (l->wordWrap())
        need = fm.boundingRect(QRect(0, 0, std::max(room.width(), 1), 100000), Qt::TextWordWrap, text).size();
    else
        need = fm.size(0, text);
    if (need.width() > room.width() || need.height() > room.height())
        out << QStringLiteral("%1: text needs %2, has %3").arg(describe(l), size_text(need), size_text(room.size()));
}

void check_button(QAbstractButton* b, QStringList& out)
{
    if (qobject_cast<QToolButton*>(b))
        return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement contents_element = QStyle::SE_PushButtonContents;
    QStyle::SubElement indicator_element = QStyle::SE_CustomBase;
    if (auto* push = qobject_cast<QPushButton*>(b)) {
        if (push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (push->autoDefault() || push->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
    } else if (qobject_cast<QCheckBox*>(b)) {
        contents_element = QStyle::SE_CheckBoxContents;
        indicator_element = QStyle::SE_CheckBoxIndicator;
    } else if (qobject_cast<QRadioButton*>(b)) {
        contents_element = QStyle::SE_RadioButtonContents;
        indicator_element = QStyle::SE_RadioButtonIndicator;
    } else {
        return;
    }
    QStyle* style = b->style();
    if (indicator_element != QStyle::SE_CustomBase) {
        const QRect indicator = style->subElementRect(indicator_element, &opt, b);
        if (!b->rect().contains(indicator))
            out << QStringLiteral("%1: indicator %2 outside %3")
                       .arg(describe(b), rect_text(indicator), size_text(b->size()));
    }
    const QString text = plain(b->text());
    if (text.isEmpty())
        return;
    const QFontMetrics fm(b->font());
    const QRect room = style->subElementRect(contents_element, &opt, b);
    int width = fm.horizontalAdvance(text);
    if (!b->icon().isNull())
        width += b->iconSize().width() + 4;
    const QSize need(width, fm.height());
    if (need.width() > room.width() || need.height() > room.height())
        out << QStringLiteral("%1: caption needs %2, has %3").arg(describe(b), size_text(need), size_text(room.size()));
}

QRect group_title_rect(QGroupBox* g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame;
    if (!g->title().isEmpty())
        opt.subControls |= QStyle::SC_GroupBoxLabel;
    if (g->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    opt.features = g->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
}

void check_group_box(QGroupBox* g, QStringList& out)
{
    const QString title = plain(g->title());
    if (title.isEmpty())
        return;
    const QRect label = group_title_rect(g);
    const QFontMetrics fm(g->font());
    if (fm.horizontalAdvance(title) > label.width() || !g->rect().contains(label))
        out << QStringLiteral("%1: title needs %2, has %3 in %4")
                   .arg(describe(g), size_text(QSize(fm.horizontalAdvance(title), fm.height())), rect_text(label),
                        size_text(g->size()));
    // A control laid over the title hides it.
    for (QWidget* child : shown_children(g))
        if (child->geometry().intersects(label))
            out << QStringLiteral("%1: covers the title of %2").arg(describe(child), describe(g));
}

void check_tab_bar(QTabBar* bar, QStringList& out)
{
    const QFontMetrics fm(bar->font());
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        const QRect r = bar->tabRect(i);
        const QString text = plain(bar->tabText(i));
        if (!bar->rect().contains(r)) {
            out << QStringLiteral("%1: tab '%2' %3 not whole in %4")
                       .arg(describe(bar), text, rect_text(r), size_text(bar->size()));
            continue;
        }
        const QSize need(fm.horizontalAdvance(text) + space, fm.height());
        if (need.width() > r.width() || need.height() > r.height())
            out << QStringLiteral("%1: tab '%2' needs %3, has %4").arg(describe(bar), text, size_text(need), size_text(r.size()));
    }
}

// A tool bar too short for its buttons hides the rest behind its extension button.
void check_tool_bar(QToolBar* bar, QStringList& out)
{
    for (QToolButton* extension : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        if (extension->isVisible())
            out << QStringLiteral("%1: %2 too short for its buttons (%3 wanted)")
                       .arg(describe(bar), size_text(bar->size()), size_text(bar->sizeHint()));
    for (QAction* action : bar->actions()) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button || !button->isVisible() || action->isSeparator())
            continue;
        if (!bar->rect().contains(button->geometry()))
            out << QStringLiteral("%1: button '%2' %3 not whole in %4")
                       .arg(describe(bar), action->text(), rect_text(button->geometry()), size_text(bar->size()));
    }
}

void check_caption(QWidget* w, QStringList& out)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        check_label(l, out);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        check_button(b, out);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        check_group_box(g, out);
    else if (auto* t = qobject_cast<QTabBar*>(w))
        check_tab_bar(t, out);
    else if (auto* bar = qobject_cast<QToolBar*>(w))
        check_tool_bar(bar, out);
}

void walk(QWidget* parent, QStringList& out)
{
    const QList<QWidget*> children = shown_children(parent);
    for (int i = 0; i < children.size(); ++i) {
        QWidget* a = children[i];
        const QRect ga = a->geometry();
        // Content larger than its parent is scrolled inside it (a picture in its viewport).
        const bool scrolled = ga.width() > parent->width() || ga.height() > parent->height();
        if (!scrolled && !parent->rect().contains(ga))
            out << QStringLiteral("%1: %2 reaches outside its parent %3")
                       .arg(describe(a), rect_text(ga), size_text(parent->size()));
        for (int j = i + 1; j < children.size(); ++j) {
            QWidget* b = children[j];
            if (ga.intersects(b->geometry()))
                out << QStringLiteral("%1 %2 and %3 %4 overlap")
                           .arg(describe(a), rect_text(ga), describe(b), rect_text(b->geometry()));
        }
    }
    for (QWidget* child : children) {
        check_caption(child, out);
        if (auto* area = qobject_cast<QScrollArea*>(child)) {
            if (area->widget())
                walk(area->widget(), out);
        } else if (!is_compound(child)) {
            walk(child, out);
        }
    }
}

void settle(QWidget* window)
{
    if (!window->isVisible())
        window->show();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The widget whose size is the window's size: the frame of a window shown in an MDI area.
QWidget* outer_of(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return frame;
    return window;
}

void resize_window(QWidget* window, const QSize& size)
{
    QWidget* outer = outer_of(window);
    outer->resize(size + (outer->size() - window->size()));
    settle(window);
}

void choose_tab(QTabBar* bar, int index)
{
    const QRect r = bar->tabRect(index);
    if (bar->isVisible() && bar->rect().contains(r.center()))
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
    else
        bar->setCurrentIndex(index);
    QApplication::processEvents();
}

}  // namespace

QStringList layout_faults(QWidget* window)
{
    settle(window);
    QStringList out;
    check_caption(window, out);
    if (!is_compound(window))
        walk(window, out);
    return out;
}

QStringList layout_faults_on_every_tab(QWidget* window)
{
    QStringList out = layout_faults(window);
    QList<QPointer<QTabBar>> bars;
    for (QTabBar* bar : window->findChildren<QTabBar*>())
        bars << bar;
    for (const QPointer<QTabBar>& bar : bars) {
        if (!bar || !bar->isVisible() || bar->count() < 2)
            continue;
        const int start = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i) {
            if (i == start || !bar || !bar->isTabEnabled(i))
                continue;
            choose_tab(bar, i);
            for (const QString& fault : layout_faults(window))
                out << QStringLiteral("[tab '%1'] %2").arg(bar->tabText(i), fault);
        }
        if (bar)
            choose_tab(bar, start);
    }
    out.removeDuplicates();
    return out;
}

QStringList layout_faults_at_sizes(QWidget* window, const std::vector<QSize>& sizes)
{
    settle(window);
    const QSize opening = window->size();
    QStringList out;
    for (const QString& fault : layout_faults_on_every_tab(window))
        out << QStringLiteral("[%1] %2").arg(size_text(opening), fault);
    for (const QSize& wanted : sizes) {
        const QSize size = wanted.isEmpty() ? window->minimumSize() : wanted;
        if (size.isEmpty())
            continue;
        resize_window(window, size);
        for (const QString& fault : layout_faults_on_every_tab(window))
            out << QStringLiteral("[%1] %2").arg(size_text(window->size()), fault);
    }
    resize_window(window, opening);
    out.removeDuplicates();
    return out;
}

QStringList walk_windows(const std::vector<WindowFactory>& factories,
                         const std::function<void(const QString&, QWidget*)>& discard)
{
    QStringList out;
    for (const WindowFactory& factory : factories) {
        QWidget* window = factory.make ? factory.make() : nullptr;
        if (!window) {
            out << factory.name + QStringLiteral(": not made");
            continue;
        }
        settle(window);
        save_window_shot(window, factory.name);
        const QSize opening = window->size();
        const QSize larger(opening.width() * 3 / 2, opening.height() * 3 / 2);
        for (const QString& fault : layout_faults_at_sizes(window, {larger, QSize()}))
            out << factory.name + QStringLiteral(": ") + fault;
        if (discard)
            discard(factory.name, window);
        else
            delete window;
    }
    return out;
}

void save_window_shot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("TAVIRO_LAYOUT_SHOTS");
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    settle(window);
    // Let paints held for the frame or read-out clocks through, or the grab shows stale pixels.
    QTest::qWait(60);
    outer_of(window)->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace taviro::test
