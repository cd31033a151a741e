/*
 * Shows a non-modal dialog that asks the user to turn on accessibility. A queued signal from the
 * accessibility object leads to showNotice, which fills in the texts and brings the window
 * forward. The enable button then calls back into that object: success closes the dialog, while
 * failure keeps it open with an extra message. The other button just rejects.
 */
#include "ui/shell/AccessibilityNotice.h"

#include "model/Localization.h"
#include "platform/Accessibility.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Only a reference to the accessibility object is kept, and the enable button uses it later, so
// that object must outlive the dialog. The labels and buttons are children of the dialog, which
// deletes them.
AccessibilityNotice::AccessibilityNotice(Accessibility &accessibility, QWidget *parent)
    : QDialog(parent),
      m_accessibility(accessibility),
      m_heading(new QLabel(this)),
      m_body(new QLabel(this)),
      m_failure(new QLabel(this)),
      m_enableButton(new QPushButton(this)),
      m_laterButton(new QPushButton(this))
{
    setModal(false);
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    // Plain text stops the labels from interpreting markup and keeps the line breaks of the body
    // text. Wrapping lets the long paragraphs fit the dialog's width.
    for (QLabel *label : {m_heading, m_body, m_failure}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    m_failure->hide();
    m_enableButton->setDefault(true);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_laterButton, QDialogButtonBox::RejectRole);
    buttons->addButton(m_enableButton, QDialogButtonBox::AcceptRole);
    connect(m_laterButton, &QPushButton::clicked, this, &QDialog::reject);
    // Goes to our own slot instead of accept, because the dialog may close only after enabling has
    // succeeded.
    connect(m_enableButton, &QPushButton::clicked, this, &AccessibilityNotice::enableAccessibility);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_body);
    layout->addWidget(m_failure);
    layout->addWidget(buttons);
    setMinimumWidth(460);

    // Asked for from any thread, the notice is always shown from the main thread's event loop.
    connect(&accessibility, &Accessibility::trustPromptRequested, this, &AccessibilityNotice::showNotice,
            Qt::QueuedConnection);
}

// The constructor leaves the labels and buttons without text, so the dialog has to be opened
// through here. Filling them in on each call also picks up a language changed since the last
// showing.
void AccessibilityNotice::showNotice()
{
    setWindowTitle(headingText());
    m_heading->setText(headingText());
    m_body->setText(bodyText());
    m_failure->setText(failureText());
    // Clears away the message of an earlier failed attempt, since the same dialog is reused.
    m_failure->hide();
    m_enableButton->setText(enableButtonText());
    m_laterButton->setText(laterButtonText());
    show();
    // Showing a dialog that is already visible does not bring it forward, so it is also raised and
    // activated.
    raise();
    activateWindow();
}

QString AccessibilityNotice::headingText() const
{
    return tr2(QStringLiteral("Turn on accessibility"), QStringLiteral("Zapněte zpřístupnění"));
}

QString AccessibilityNotice::bodyText() const
{
    // English comes first, Czech second, as in the other texts here. Both versions carry the same
    // three paragraphs, separated by blank lines, so a change to one needs its counterpart in the
    // other.
    return tr2(
        QStringLiteral("Kavrino reads the menus of other apps and notices the menu items you pick with "
                       "the mouse through the desktop's accessibility service, which is turned off now.\n\n"
                       "Turn it on with the button below, or in your desktop's settings under "
                       "Accessibility (the switch may be called “Assistive technologies” or "
                       "“Screen reader”).\n\n"
                       "Apps that were started before accessibility was turned on can't be read until "
                       "you restart them."),
        QStringLiteral("Kavrino čte menu jiných aplikací a pozná položky menu, které vyberete myší, "
                       "přes službu zpřístupnění pracovního prostředí. Ta je teď vypnutá.\n\n"
                       "Zapněte ji tlačítkem níže, nebo v nastavení pracovního prostředí v části "
                       "Zpřístupnění (přepínač se může jmenovat „Asistenční technologie“ nebo "
                       "„Čtečka obrazovky“).\n\n"
                       "Aplikace spuštěné dřív, než bylo zpřístupnění zapnuto, nelze načíst, dokud je "
                       "znovu nespustíte."));
}

QString AccessibilityNotice::enableButtonText() const
{
    return tr2(QStringLiteral("Turn On Accessibility"), QStringLiteral("Zapnout zpřístupnění"));
}

QString AccessibilityNotice::laterButtonText() const
{
    return tr2(QStringLiteral("Not Now"), QStringLiteral("Teď ne"));
}

QString AccessibilityNotice::failureText() const
{
    return tr2(
        QStringLiteral("Accessibility couldn't be turned on. Turn it on in your desktop's settings."),
        QStringLiteral("Zpřístupnění se nepodařilo zapnout. Zapněte ho v nastavení pracovního prostředí."));
}

// On failure both buttons stay usable, so the user can try again or dismiss the notice.
void AccessibilityNotice::enableAccessibility()
{
    if (m_accessibility.enable()) {
        accept();
        return;
    }
    // The text is fetched again so that it matches the language in use at this moment, which may
    // have changed while the notice was open.
    m_failure->setText(failureText());
    m_failure->show();
}
