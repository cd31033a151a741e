#pragma once

#include <QDialog>

class Accessibility;
class QLabel;
class QPushButton;

/// Our request for accessibility access: there is no system dialog for it on Linux. It says what
/// to turn on and how, and that applications started before must be restarted to be read; its
/// button turns accessibility on. Shown when a caller asks for the prompt; never turns anything
/// on by itself.
class AccessibilityNotice : public QDialog
{
    Q_OBJECT

public:
    /// Shows itself, in a later turn of the event loop, whenever `accessibility` asks for the prompt.
    explicit AccessibilityNotice(Accessibility &accessibility, QWidget *parent = nullptr);

    /// Fills in the texts in the current UI language and shows the notice (raises it when shown).
    void showNotice();

    QString headingText() const;
    QString bodyText() const;
    QString enableButtonText() const;
    QString laterButtonText() const;
    QString failureText() const;

private:
    void enableAccessibility();

    Accessibility &m_accessibility;
    QLabel *m_heading;
    QLabel *m_body;
    QLabel *m_failure;
    QPushButton *m_enableButton;
    QPushButton *m_laterButton;
};
