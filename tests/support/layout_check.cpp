// The layout walker: overlapping siblings, controls outside their parent, cut captions and table
// columns, in every state the window's tabs and options give and under the mouse's read-outs.
#include "layout_check.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

namespace taviro::test {

namespace {

// What a walk asks of the tables: a window made smaller than it opens may scroll its columns.
struct Rules {
    // When false, check_table lets columns end past the viewport; headings and cell texts must
    // still fit.
    bool tables_whole = true;
};

QString size_text(const QSize& s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString rect_text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3)").arg(r.x()).arg(r.y()).arg(size_text(r.size()));
}

// Turns a caption into the text as drawn, without mnemonic marks. Doubled ampersands are parked as
// a control character first, or the removal would take them too: "Save && &Quit" becomes "Save &
// Quit".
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
    // Names only the nearest named ancestor, passing over the "qt_" names Qt gives its internal
    // widgets, so the message leads to a widget the program named.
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
    // walk does not descend into these and readout_faults does not trace the mouse over them. A
    // QScrollArea counts here too, as a QAbstractScrollArea, so walk has to deal with it before it
    // asks this function.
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
        // isHidden looks at the widget's own state, not at whether its ancestors show. A size with
        // no width or no height is left out as well, since such a widget covers nothing.
        if (!w || w->isWindow() || w->isHidden() || w->size().isEmpty())
            continue;
        out << w;
    }
    return out;
}

// A wrapped read-out must not leave a caption ("Fit Data=") at a line's end, its value on the next.
void check_wrapped_readout(QLabel* l, int width, QStringList& out)
{
    // The text is laid out a second time because QLabel does not tell where it broke its lines.
    // The width must be the room the label really has for text, as check_label works it out.
    QTextLayout layout(l->text(), l->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it has to be set before the text is
        // read and before the next line is created.
        line.setLineWidth(width);
        lines << l->text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // The last line has no successor and is not tested. "Fit Data= 12.5" in a width that holds
    // only the caption gives "Fit Data= " and "12.5"; trimming the blank lets the '=' be seen at
    // the end, and the pair is reported.
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].trimmed().endsWith(QLatin1Char('=')))
            out << QStringLiteral("%1: '%2' parted from its value '%3' at %4 wide")
                       .arg(describe(l), lines[i].trimmed(), lines[i + 1].trimmed())
                       .arg(width);
}

// Works out the room the label leaves for its text, from contents rectangle, margin and indent,
// and compares it with what the font needs. Labels with a picture or no text are passed over.
void check_label(QLabel* l, QStringList& out)
{
    const QString text = l->text();
    if (text.isEmpty() || !l->pixmap().isNull())
        return;
    // Font metrics would measure the tags of rich text as if they were drawn, so such labels are
    // not judged. With AutoText the text itself decides, by Qt's own test.
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return;
    const QFontMetrics fm(l->font());
    const int m = l->margin();
    QRect room = l->contentsRect().adjusted(m, m, -m, -m);
    int indent = l->indent();
    // A negative indent means automatic: half the width of an 'x' when the label has a frame,
    // otherwise none here.
    if (indent < 0)
        indent = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const Qt::Alignment a = l->alignment();
    // The indent counts only from an edge the text is aligned to, so centred text keeps the full
    // room.
    if (a & (Qt::AlignLeft | Qt::AlignRight))
        room.setWidth(room.width() - indent);
    if (a & (Qt::AlignTop | Qt::AlignBottom))
        room.setHeight(room.height() - indent);
    QSize need;
    // Wrapped text is measured in the given width with ample height, so lack of room shows as
    // extra height, or as extra width when a single word is too long. The lower bound of 1 keeps
    // the rectangle valid when margin and indent use up the label.
    if (l->wordWrap())
        need = fm.boundingRect(QRect(0, 0, std::max(room.width(), 1), 100000), Qt::TextWordWrap, text).size();
    else
        need = fm.size(0, text);
    if (need.width() > room.width() || need.height() > room.height())
        out << QStringLiteral("%1: text needs %2, has %3").arg(describe(l), size_text(need), size_text(room.size()));
    else if (l->wordWrap())
        check_wrapped_readout(l, room.width(), out);
}

// Asks the widget's own style where indicator and contents go, so the check follows the style in
// use instead of fixed margins. The option is filled by hand from the button's public properties.
void check_button(QAbstractButton* b, QStringList& out)
{
    // Tool buttons are not measured here; check_tool_bar looks at whether those on a tool bar show
    // whole.
    if (qobject_cast<QToolButton*>(b))
        return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement contents_element = QStyle::SE_PushButtonContents;
    // SE_CustomBase serves as the mark for "no indicator". Push buttons keep it and so skip the
    // indicator check below.
    QStyle::SubElement indicator_element = QStyle::SE_CustomBase;
    if (auto* push = qobject_cast<QPushButton*>(b)) {
        // Flat and default buttons can get a different contents rectangle from the style, so these
        // features have to be set before it is asked.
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
    // Comes before the return for an empty caption, so a check box or option button without text
    // still has its indicator checked.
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
    // An icon takes its own width and a gap of 4 pixels from the caption's room: a 16-pixel icon
    // beside 50 pixels of text needs 70. Only its width is added; the height needed stays that of
    // the font.
    if (!b->icon().isNull())
        width += b->iconSize().width() + 4;
    const QSize need(width, fm.height());
    if (need.width() > room.width() || need.height() > room.height())
        out << QStringLiteral("%1: caption needs %2, has %3").arg(describe(b), size_text(need), size_text(room.size()));
}

// Builds the style option from the box's public properties, because QGroupBox keeps its own
// initializer protected. The listed sub-controls must match the box's state, as a check box in
// front of the title can move the label.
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
    // Without a title there is no caption to cut and none that a child could cover, so both checks
    // are skipped.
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
    // The style's padding is part of what a tab needs: text of 40 with a padding of 24 needs 64,
    // so a tab 60 wide is reported.
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        const QRect r = bar->tabRect(i);
        const QString text = plain(bar->tabText(i));
        // A tab scrolled or cut off at the bar's edge gives this one message; its caption is not
        // measured as well.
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
    // The extension button is Qt's own child and is found by the object name Qt gives it. It is
    // visible only while some actions do not fit.
    for (QToolButton* extension : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        if (extension->isVisible())
            out << QStringLiteral("%1: %2 too short for its buttons (%3 wanted)")
                       .arg(describe(bar), size_text(bar->size()), size_text(bar->sizeHint()));
    // Buttons moved behind the extension are invisible and already covered by the message above.
    // Actions shown by another kind of widget fail the cast and are passed over.
    for (QAction* action : bar->actions()) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button || !button->isVisible() || action->isSeparator())
            continue;
        if (!bar->rect().contains(button->geometry()))
            out << QStringLiteral("%1: button '%2' %3 not whole in %4")
                       .arg(describe(bar), action->text(), rect_text(button->geometry()), size_text(bar->size()));
    }
}

// A column without a heading is named by its index from 0, without quotes, so the number 3 cannot
// be taken for a heading '3'.
QString heading_of(const QAbstractItemModel* model, int col)
{
    const QString heading = model->headerData(col, Qt::Horizontal).toString();
    return heading.isEmpty() ? QString::number(col) : QStringLiteral("'%1'").arg(heading);
}

// Every column of a table whole: its heading and the widest text it shows fit its width, in the
// fonts they are drawn with, and (when `whole` asks) it ends within the table, not behind a
// horizontal scroll bar.
void check_table(QTableView* view, const Rules& rules, QStringList& out)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const QHeaderView* header = view->horizontalHeader();
    QStyle* style = view->style();
    // The text room of a cell: the grid line and the style's text margin on either side.
    const int cell_frame = (view->showGrid() ? 1 : 0) + 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QFontMetrics header_fm(header->font());
    bool past_reported = false;
    for (int c = 0; c < model->columnCount(); ++c) {
        // A hidden or zero-width column shows no text, so it has none to cut.
        if (view->isColumnHidden(c) || view->columnWidth(c) <= 0)
            continue;
        const int width = view->columnWidth(c);
        if (header->isVisible()) {
            const QString heading = model->headerData(c, Qt::Horizontal).toString();
            if (!heading.isEmpty()) {
                // The room for the heading comes from the style, since the margins inside a
                // section are the style's choice and the bare column width would be too generous.
                QStyleOptionHeader opt;
                opt.initFrom(header);
                opt.rect = QRect(0, 0, width, header->height());
                opt.section = c;
                opt.text = heading;
                opt.textAlignment = header->defaultAlignment();
                const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
                const int need = header_fm.horizontalAdvance(heading);
                if (need > label.width())
                    out << QStringLiteral("%1: heading '%2' needs %3, has %4")
                               .arg(describe(view), heading)
                               .arg(need)
                               .arg(label.width());
            }
        }
        int widest = 0;
        QString widest_text;
        // Goes through the model's rows whether or not they are scrolled into view, so a long text
        // further down is found too. Hidden rows do not count.
        for (int r = 0; r < model->rowCount(); ++r) {
            if (view->isRowHidden(r))
                continue;
            const QModelIndex index = model->index(r, c);
            const QString text = model->data(index, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant font = model->data(index, Qt::FontRole);
            // A cell may bring its own font, for instance a bold one, and is measured in that; the
            // view's font is only the fallback.
            const QFontMetrics fm(font.isValid() ? font.value<QFont>() : view->font());
            const int need = fm.size(0, text).width();
            // Only the widest text is kept, so a column with many cut cells gives one message,
            // naming the worst.
            if (need > widest) {
                widest = need;
                widest_text = text;
            }
        }
        // With the grid shown and a style margin of 2, cell_frame is 1 + 2 * (2 + 1) = 7, so a
        // column 60 wide has 53 for its text.
        if (widest > width - cell_frame)
            out << QStringLiteral("%1: column %2 cuts '%3' (needs %4, has %5)")
                       .arg(describe(view), heading_of(model, c), widest_text)
                       .arg(widest)
                       .arg(width - cell_frame);
        // sectionPosition counts from the start of the header and not from the scrolled view, so
        // the result does not depend on how far the table is scrolled.
        const int end = header->sectionPosition(c) + width;
        if (rules.tables_whole && !past_reported && end > view->viewport()->width()) {
            out << QStringLiteral("%1: column %2 ends at %3, past the table's %4 (behind a horizontal scroll bar)")
                       .arg(describe(view), heading_of(model, c))
                       .arg(end)
                       .arg(view->viewport()->width());
            // One message per table is enough: once a column ends past the edge, those laid out
            // after it do too.
            past_reported = true;
        }
    }
}

// Sends a widget to the check for its kind. These classes do not derive from one another, so the
// order of the casts does not matter, and other kinds of widget pass unchecked. Tables are left to
// walk, which holds the rules they need.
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

// First compares the children's places with the parent and with each other, then checks each
// child's own content and goes down into it. Faults are appended to `out`, so a parent's placement
// faults come before those inside its children.
void walk(QWidget* parent, const Rules& rules, QStringList& out)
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
        // Starting at i + 1 compares each pair once. Both rectangles are in the parent's
        // coordinates, and controls that only touch do not count: one at x 0 with width 100 and
        // one at x 100 share no pixel.
        for (int j = i + 1; j < children.size(); ++j) {
            QWidget* b = children[j];
            if (ga.intersects(b->geometry()))
                out << QStringLiteral("%1 %2 and %3 %4 overlap")
                           .arg(describe(a), rect_text(ga), describe(b), rect_text(b->geometry()));
        }
    }
    for (QWidget* child : children) {
        check_caption(child, out);
        if (auto* table = qobject_cast<QTableView*>(child))
            check_table(table, rules, out);
        // The content of a scroll area is walked directly, passing over the viewport between them.
        // Its controls are measured against the content widget, so content taller than the visible
        // part is no fault.
        if (auto* area = qobject_cast<QScrollArea*>(child)) {
            if (area->widget())
                walk(area->widget(), rules, out);
        } else if (!is_compound(child)) {
            walk(child, rules, out);
        }
    }
}

// Showing and resizing post further events, such as layout requests, while they are handled, so
// one round may leave old geometry behind. Callers settle the window before they read sizes.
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
    // Adds what the frame takes around the window. With a frame of 420x330 around a window of
    // 400x300, a wanted 600x450 makes the frame 620x480; without a frame the difference is zero.
    // Minimum sizes can still leave the window larger than asked.
    outer->resize(size + (outer->size() - window->size()));
    settle(window);
}

void choose_tab(QTabBar* bar, int index)
{
    const QRect r = bar->tabRect(index);
    // A real click takes the same path as a user's. A tab whose centre lies outside the bar cannot
    // be clicked there and is chosen directly.
    if (bar->isVisible() && bar->rect().contains(r.center()))
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
    else
        bar->setCurrentIndex(index);
    QApplication::processEvents();
}

void choose_option(QRadioButton* option)
{
    // A click counts on the indicator and the caption, not on the rest of a wide button.
    QStyleOptionButton opt;
    opt.initFrom(option);
    opt.text = option->text();
    const QRect indicator = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, option);
    // setChecked does not emit clicked(), so handlers bound to that signal run only through the
    // real click. The direct call is left for an option whose indicator cannot be reached.
    if (option->isVisible() && option->rect().contains(indicator.center()))
        QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, indicator.center());
    else
        option->setChecked(true);
    QApplication::processEvents();
}

QStringList faults_now(QWidget* window, const Rules& rules)
{
    settle(window);
    QStringList out;
    // walk looks only at children, so the window's own caption has to be checked here.
    check_caption(window, out);
    if (!is_compound(window))
        walk(window, rules, out);
    return out;
}

// "[tab 'Standard'] [option 'Known factor'] " as "tab_Standard_option_Known_factor".
QString file_name_part(const QString& path)
{
    // Each run of other characters becomes a single underscore: "[tab 'A/B'] " turns into
    // "_tab_A_B_", and trimming the ends leaves "tab_A_B". The '#' is kept for tabs without text,
    // which explore names "#2" and so on.
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9#]+"));
    return QString(path).replace(others, QStringLiteral("_")).remove(QRegularExpression(QStringLiteral("^_|_$")));
}

// A control that switches what the window shows: a tab bar, or a set of option buttons that
// exclude one another (their button group, else their parent).
struct Chooser {
    // Either `bar` is set or `options` is filled, never both. They are guarded pointers because a
    // choice may make the program delete the widgets.
    QPointer<QTabBar> bar;
    QList<QPointer<QRadioButton>> options;
    // Identifies the chooser across repeated searches of the window: the tab bar itself, or the
    // button group or parent of the options. It is only compared, never followed.
    const QObject* key = nullptr;
};

// Collects the choosers that can be used at this moment. Those on pages not showing are left out
// and are found by a later call, once explore has opened their page.
QList<Chooser> choosers_of(QWidget* window, bool with_options)
{
    QList<Chooser> out;
    QHash<const QObject*, qsizetype> option_sets;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            if (bar->isVisible() && bar->count() >= 2)
                out.append(Chooser{bar, {}, bar});
        } else if (auto* option = qobject_cast<QRadioButton*>(w); option && with_options) {
            if (!option->isVisible() || !option->isEnabled() || !option->autoExclusive())
                continue;
            // A button group can join options from different parents, so it comes before the
            // parent as the key.
            const QObject* key = option->group() ? static_cast<QObject*>(option->group()) : option->parent();
            if (!option_sets.contains(key)) {
                option_sets.insert(key, out.size());
                out.append(Chooser{nullptr, {}, key});
            }
            // The map holds the set's index in `out`, so options met far apart in the window still
            // end up in one chooser.
            out[option_sets.value(key)].options << option;
        }
    }
    // Must come after the loop, since removing an entry earlier would shift the indexes kept in
    // option_sets. A lone option offers nothing to switch to.
    out.removeIf([](const Chooser& c) { return !c.bar && c.options.size() < 2; });
    return out;
}

// Walks the window as it stands, then with every choice of each chooser that shows now and was
// not chosen on the way here, so choices on pages that other choices open are walked too. Each
// chooser is set back as it was. `done` holds the choosers fixed on the way here.
void explore(QWidget* window, const Rules& rules, bool with_options, const QString& path, QSet<const QObject*>& done,
             QStringList& out, const QString& shot)
{
    for (const QString& fault : faults_now(window, rules))
        out << path + fault;
    // The starting state has an empty path and gets no picture here; walk_windows takes that one
    // under the plain name.
    if (!shot.isEmpty() && !path.isEmpty())
        save_window_shot(window, shot + QLatin1Char(' ') + file_name_part(path));
    // This list holds only what shows before a choice is made. Choosers that appear afterwards are
    // found by the nested call, which searches again.
    const QList<Chooser> choosers = choosers_of(window, with_options);
    // A chooser stays fixed until this walk ends, so no combination is walked twice.
    QSet<const QObject*> fixed_here;
    for (const Chooser& chooser : choosers) {
        if (done.contains(chooser.key))
            continue;
        // Entered before the first choice, so nested calls leave this chooser alone. With 3 tabs
        // and 2 options that always show, the walks are the start, the other option under each of
        // the 2 other tabs, those 2 tabs alone, and the other option under the first tab: 6
        // states, each once.
        done.insert(chooser.key);
        fixed_here.insert(chooser.key);
        if (QTabBar* bar = chooser.bar) {
            const int start = bar->currentIndex();
            for (int i = 0; i < bar->count(); ++i) {
                if (i == start || !bar || !bar->isTabEnabled(i))
                    continue;
                choose_tab(bar, i);
                // A tab without text is named by its position from 1, so index 1 gives "#2".
                const QString tab = bar->tabText(i).isEmpty() ? QStringLiteral("#%1").arg(i + 1) : bar->tabText(i);
                explore(window, rules, with_options, path + QStringLiteral("[tab '%1'] ").arg(tab), done, out, shot);
            }
            if (bar)
                choose_tab(bar, start);
        } else {
            QPointer<QRadioButton> start;
            for (const QPointer<QRadioButton>& option : chooser.options)
                if (option && option->isChecked())
                    start = option;
            for (const QPointer<QRadioButton>& option : chooser.options) {
                // Tested again on each turn, because an earlier choice may have deleted, hidden or
                // disabled this option. The one checked at the start is skipped, as its state was
                // walked on entry.
                if (!option || option == start || !option->isVisible() || !option->isEnabled())
                    continue;
                choose_option(option);
                explore(window, rules, with_options, path + QStringLiteral("[option '%1'] ").arg(plain(option->text())),
                        done, out, shot);
            }
            if (start)
                choose_option(start);
        }
    }
    // Releases only the keys this call added. Those fixed by its callers must stay, or a nested
    // walk would vary them again.
    for (const QObject* key : fixed_here)
        done.remove(key);
}

QStringList faults_in_every_state(QWidget* window, const Rules& rules, bool with_options, const QString& shot = {})
{
    settle(window);
    QStringList out;
    QSet<const QObject*> done;
    explore(window, rules, with_options, QString(), done, out, shot);
    // The path is part of each message, so a fault seen under two different choices stays in the
    // list for both; only equal texts are merged.
    out.removeDuplicates();
    return out;
}

// The captions of the labels shown now, each text judged once.
void check_labels_once(QWidget* window, QSet<QString>& seen, QStringList& out)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        // Address, width and text together decide whether a label is new. A changed read-out or a
        // resized label is measured again, while the unchanged ones are skipped at the many mouse
        // positions.
        const QString key = QStringLiteral("%1|%2|%3").arg(quintptr(label)).arg(label->width()).arg(label->text());
        if (seen.contains(key))
            continue;
        seen.insert(key);
        check_label(label, out);
    }
}

}  // namespace

QSize least_whole_size(const QWidget* window)
{
    // A plain widget without a layout has no valid hint, and then its set minimum counts. If none
    // was set either, the result is empty and layout_faults_at_sizes skips that size.
    const QSize hint = window->minimumSizeHint();
    return hint.isValid() ? hint : window->minimumSize();
}

QStringList layout_faults(QWidget* window)
{
    return faults_now(window, Rules{});
}

QStringList layout_faults_on_every_tab(QWidget* window)
{
    // False leaves option buttons as they stand, so only tab bars are switched.
    return faults_in_every_state(window, Rules{}, false);
}

QStringList layout_faults_in_every_state(QWidget* window)
{
    return faults_in_every_state(window, Rules{}, true);
}

// Checks the window as it opened, then at each wanted size, and puts the size in front of each
// message. The window ends at its opening size again.
QStringList layout_faults_at_sizes(QWidget* window, const std::vector<QSize>& sizes, const QString& shot)
{
    settle(window);
    const QSize opening = window->size();
    QStringList out;
    // Only this pass takes pictures. Their names carry no size, so pictures from the later passes
    // would replace these.
    for (const QString& fault : faults_in_every_state(window, Rules{}, true, shot))
        out << QStringLiteral("[%1] %2").arg(size_text(opening), fault);
    for (const QSize& wanted : sizes) {
        // An empty entry asks for the least whole size, which is how walk_windows requests it with
        // QSize().
        const QSize size = wanted.isEmpty() ? least_whole_size(window) : wanted;
        if (size.isEmpty())
            continue;
        resize_window(window, size);
        Rules rules;
        // Goes by the size the window really took. If it opened at 800x600, tables must be whole
        // at 1200x900, while at 700x600 they may scroll because the width is below the opening
        // one.
        rules.tables_whole = window->width() >= opening.width() && window->height() >= opening.height();
        for (const QString& fault : faults_in_every_state(window, rules, true))
            out << QStringLiteral("[%1] %2").arg(size_text(window->size()), fault);
    }
    // Later checks, such as readout_faults in walk_windows, start from the opening size again.
    resize_window(window, opening);
    out.removeDuplicates();
    return out;
}

// Moves the mouse over the widgets that track it, picks points, walks the window in its states and
// then drags, checking the labels along the way. Expects a window that can be shown, and leaves
// behind whatever the clicks did to it.
QStringList readout_faults(QWidget* window, const QString& shot)
{
    settle(window);
    QStringList out;
    QSet<QString> seen;
    // Guarded pointers, because the program's mouse handlers may delete a widget while the list is
    // in use. A widget with mouse tracking gets moves without a button held, which is what a
    // read-out under the pointer needs.
    QList<QPointer<QWidget>> traced;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->hasMouseTracking() && w->isVisible() && !is_compound(w) && !w->objectName().startsWith(QLatin1String("qt_")))
            traced << w;
    for (const QPointer<QWidget>& w : traced) {
        if (!w)
            continue;
        // About 80 positions per line: a widget 640 wide is crossed in steps of 8. Below 80 the
        // division gives 0, and without the lower bound of 1 the loop would not advance.
        const int step = std::max(1, w->width() / 80);
        for (const int y : {w->height() / 4, w->height() / 2, w->height() * 3 / 4}) {
            for (int x = 0; w && x < w->width(); x += step) {
                // Labels are checked after each single move, since the next one may replace a text
                // that was too long.
                QTest::mouseMove(w, QPoint(x, y));
                check_labels_once(window, seen, out);
            }
        }
        // Points picked with the right button fill the lists that track them.
        for (int i = 1; w && i <= 3; ++i) {
            // The three points lie at a quarter, half and three quarters of the width, at mid
            // height: x 100, 200 and 300 in a widget 400 wide.
            QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(w->width() * i / 4, w->height() / 2));
            check_labels_once(window, seen, out);
        }
    }
    if (!traced.isEmpty() && !shot.isEmpty())
        save_window_shot(window, shot + QStringLiteral(" tracked"));
    // Runs after the moves and picks, so lists and tables they filled are measured with their
    // content.
    for (const QString& fault : faults_in_every_state(window, Rules{}, true))
        out << fault;
    for (const QPointer<QWidget>& w : traced) {
        if (!w)
            continue;
        // A left drag across the middle: the read-outs of a rubber band while it is drawn.
        const QPoint from(w->width() / 4, w->height() / 4);
        const QPoint to(w->width() / 2, w->height() / 2);
        // The button stays down over both label checks, so texts shown only during a drag are
        // seen.
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
        check_labels_once(window, seen, out);
        QTest::mouseMove(w, to);
        check_labels_once(window, seen, out);
        if (w)
            QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
        // Lets the work posted by the release finish before the next widget is dragged.
        QApplication::processEvents();
    }
    out.removeDuplicates();
    return out;
}

// Makes the windows one after another, checks each and disposes of it before the next is made.
// Messages start with the factory's name, and those from the mouse pass are marked as such.
QStringList walk_windows(const std::vector<WindowFactory>& factories,
                         const std::function<void(const QString&, QWidget*)>& discard)
{
    QStringList out;
    for (const WindowFactory& factory : factories) {
        QWidget* window = factory.make ? factory.make() : nullptr;
        // A missing maker or a null window is reported as a fault, and the walk goes on with the
        // next factory.
        if (!window) {
            out << factory.name + QStringLiteral(": not made");
            continue;
        }
        settle(window);
        // Taken before any resizing or mouse work, so the picture shows the window as it opens.
        save_window_shot(window, factory.name);
        const QSize opening = window->size();
        // Half as large again each way: 400x300 is also checked at 600x450, then at its least
        // whole size through the empty QSize.
        const QSize larger(opening.width() * 3 / 2, opening.height() * 3 / 2);
        for (const QString& fault : layout_faults_at_sizes(window, {larger, QSize()}, factory.name))
            out << factory.name + QStringLiteral(": ") + fault;
        for (const QString& fault : readout_faults(window, factory.name))
            out << factory.name + QStringLiteral(": [mouse] ") + fault;
        // The window is this function's to dispose of. With `discard` given, that duty passes to
        // the caller's function and the window is not deleted here.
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
    // Without the environment variable this returns before any waiting, so the many calls from
    // explore cost almost no time in an ordinary run.
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    settle(window);
    // Let paints held for the frame or read-out clocks through, and the server take them, or the
    // picture shows stale pixels.
    QTest::qWait(250);
    QWidget* outer = outer_of(window);
    QPixmap shot;
    // On a real X server the picture is what the server shows; elsewhere the widgets' rendering.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && outer->window()->screen()) {
        // A window in an MDI area is drawn inside its top-level window, so that one is grabbed,
        // cut to the frame's place and size. For a window of its own the offset is (0,0).
        QWidget* top = outer->window();
        const QPoint at = outer->mapTo(top, QPoint(0, 0));
        shot = top->screen()->grabWindow(top->winId(), at.x(), at.y(), outer->width(), outer->height());
    } else {
        shot = outer->grab();
    }
    // The name goes into the path as given, so callers must keep separators out of it; explore
    // passes its state through file_name_part first. A picture of the same name is overwritten.
    shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace taviro::test
