#include "dialogs/progress_dialog.h"

#include "dialogs/modal_window_guard.h"
#include "dialogs/progress_dialog_ui.h"
#include "dialogs/screen_fit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

constexpr qsizetype MaxLabelLength = 40;
// What QDialog takes for the width of a window's frame when it places a dialog before any window
// of the application has been framed.
constexpr int GuessedFrameWidth = 10;

int frameWidth(const QWindow &window)
{
    const QMargins margins = window.frameMargins();
    return margins.left() + margins.right();
}

// The width of `window`'s frame: its own once it has a platform window; before that, as QDialog
// does when it places a dialog, that of another shown window of the application, or a guess.
int frameWidthOf(const QWidget &window)
{
    if (const QWindow *own = window.windowHandle())
        return frameWidth(*own);
    const QMargins other = ScreenFit::borrowedFrame(window);
    return other.isNull() ? GuessedFrameWidth : other.left() + other.right();
}

// The widest `dialog` may be, frame included, on its screen: the screen's available width (in
// device-independent pixels, as widget sizes are) less the frame.
int widestWindowWidth(const QWidget &dialog)
{
    const QScreen *screen = dialog.screen();
    if (!screen)
        return QWIDGETSIZE_MAX;
    return screen->availableGeometry().width() - frameWidthOf(dialog);
}

// How many characters of a text to lay out for a label `width` pixels wide: as many as the width
// holds at a quarter of the average character width, which any but a text of marks fills.
// Laying text out costs time and memory with its length (ten million characters took seconds
// and gigabytes), so no more is ever measured.
qsizetype measuredLength(const QFontMetrics &metrics, int width)
{
    return 4 * qsizetype(width) / std::max(1, metrics.averageCharWidth()) + 1;
}

// The first `length` characters of `text`, less a high surrogate that would lose its pair.
QString startOf(const QString &text, qsizetype length)
{
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// `text`, too wide for `label`, cut at its end with an ellipsis to the longest start of it that the
// label shows within `widest` pixels. The label's own measure decides, the one that found the text
// too wide: the font's elision measures tabs and control characters otherwise, and takes U+009C
// for the start of another text.
QString elided(QLabel *label, const QString &text, qsizetype measured, int widest)
{
    const QString prefix = text.left(measured);
    const QChar ellipsis(0x2026);
    qsizetype fitting = 0;
    qsizetype tooLong = prefix.size() + 1;
    while (tooLong - fitting > 1) {
        const qsizetype middle = fitting + (tooLong - fitting) / 2;
        label->setText(startOf(prefix, middle) + ellipsis);
        if (label->sizeHint().width() <= widest)
            fitting = middle;
        else
            tooLong = middle;
    }
    return startOf(prefix, std::min(fitting, text.size() - 1)) + ellipsis;
}

} // namespace

class ProgressDialogPrivate
{
public:
    explicit ProgressDialogPrivate(ProgressDialog *dialog)
        : q(dialog)
        , ui(new Ui_ProgressDialog)
        , m_cancelled(false)
    {
    }
    ProgressDialogPrivate(const ProgressDialogPrivate &) = delete;
    ProgressDialogPrivate &operator=(const ProgressDialogPrivate &) = delete;
    ~ProgressDialogPrivate() { delete ui; }

    // Puts `text` into the label, cut at its end to what the dialog's screen has room for.
    void showLabelText(const QString &text);

    ProgressDialog *const q;
    Ui_ProgressDialog *ui;
    bool m_cancelled;
    QString m_message;
    // What the label shows, uncut: the message and its dots. The dots grow from it.
    QString m_labelText;
    // The width a shown dialog had before a message widened it, and the width the message gave
    // it: a shorter message takes it back there, unless the dialog was resized meanwhile.
    int m_widthBeforeWidening = -1;
    int m_widenedWidth = -1;
};

ProgressDialog::ProgressDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<ProgressDialogPrivate>(this))
{
    Ui_ProgressDialog *ui = d->ui;
    ui->setupUi(this);
    // Cancel is the only button shown; OK stays in the box, hidden.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setVisible(false);
    // A dialog that is shown and ticked, never exec'd, gets no focus widget when its window is
    // activated, so Space and Return would reach nothing; Cancel takes the focus from the start.
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setFocus();
    // A script may turn `modal` off while the dialog is shown; Qt would then keep it listed as a
    // modal window once it is hidden, and use it after it is deleted.
    new ModalWindowGuard(this);
    // Its frame, once a window manager has drawn one, stays on the screen too.
    new ScreenFit(this);
    // The dots grow from what the label shows first ("TextLabel"), as from any message.
    d->showLabelText(ui->label->text());
}

// The layout object goes before the widgets, which QDialog's destructor deletes afterwards.
ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::reject()
{
    // A script's slot on rejected or finished may delete the dialog (sip.delete): then there is
    // nothing left to mark.
    const QPointer<ProgressDialog> self(this);
    QDialog::reject();
    if (self)
        d->m_cancelled = true;
}

bool ProgressDialog::cancelled() const
{
    return d->m_cancelled;
}

void ProgressDialog::setMessage(const QString &message)
{
    d->showLabelText(message);
    d->m_message = message;
}

void ProgressDialog::tick()
{
    // The dots grow from what the label shows (uncut), not from m_message, so that the text it
    // shows before any message ("TextLabel") also grows. A text of 40 characters takes no dot:
    // the length is looked at first, so that a long message is never copied.
    d->showLabelText(d->m_labelText.size() < MaxLabelLength ? d->m_labelText + QLatin1Char('.') : d->m_message);
    QCoreApplication::processEvents();
}

void ProgressDialogPrivate::showLabelText(const QString &text)
{
    ProgressDialog &dialog = *q;
    const QMargins margins = dialog.layout()->contentsMargins();
    const int widestLabel = std::max(1, widestWindowWidth(dialog) - (dialog.width() - dialog.contentsRect().width()) -
                                            margins.left() - margins.right());
    // The label's maximum width is the width its text was cut to: a message too long for dots is
    // shown again on every tick, and is only measured again when the room for it changes.
    const bool roomChanged = widestLabel != ui->label->maximumWidth();
    if (!roomChanged && text == m_labelText)
        return;
    m_labelText = text;
    const int widthBefore = dialog.width();
    // However its text is measured, the label never takes the dialog past its screen.
    QLabel *label = ui->label;
    label->setMaximumWidth(widestLabel);
    const QFontMetrics metrics = label->fontMetrics();
    const int textWidth = widestLabel - (label->width() - label->contentsRect().width()) - 2 * label->margin();
    // Whether the text fits is the label's own measure, which its layout then reuses.
    const bool measured = text.size() <= measuredLength(metrics, textWidth);
    if (measured)
        label->setText(text);
    if (measured && label->sizeHint().width() <= widestLabel) {
        label->setToolTip(QString());
    } else {
        label->setText(elided(label, text, measuredLength(metrics, textWidth), widestLabel));
        label->setToolTip(text);
    }
    // A shown dialog takes its label's new size now rather than at the next pass of events, so
    // that its width is final here. (A hidden one takes it when it is shown.)
    const bool shown = dialog.isVisible();
    if (shown)
        dialog.layout()->activate();
    // A message that widened the dialog gives its width back when a shorter one fits in it.
    if (shown && m_widthBeforeWidening > 0 && dialog.width() == m_widenedWidth &&
        dialog.minimumSizeHint().width() <= m_widthBeforeWidening) {
        dialog.resize(m_widthBeforeWidening, dialog.height());
        m_widthBeforeWidening = -1;
    } else if (shown && dialog.width() > widthBefore) {
        if (m_widthBeforeWidening < 0 || widthBefore != m_widenedWidth)
            m_widthBeforeWidening = widthBefore;
        m_widenedWidth = dialog.width();
    }
    // The layout widens the dialog to its label but never narrows it: a dialog sized for a
    // wider screen, or for a frame not known yet, is narrowed to fit.
    const int widest = widestWindowWidth(dialog);
    if (roomChanged && dialog.width() > widest)
        dialog.resize(widest, dialog.height());
    if (!shown || dialog.width() == widthBefore)
        return;
    // A shown dialog grows and shrinks to the right: one that now reaches past the screen's
    // edge, taking Cancel with it, is moved back in (a hidden one is placed when it is shown).
    const QRect available = dialog.screen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    const int overflow = std::min(frame.right() - available.right(), frame.left() - available.left());
    if (overflow > 0)
        dialog.move(frame.left() - overflow, frame.top());
}
