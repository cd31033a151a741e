#pragma once

#include "model/Shortcut.h"
#include "ui/shell/sheets/Sheet.h"

#include <QStringList>

class AppModel;
class KeyCaps;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

/// The sheet in which the user adds a shortcut of their own: title, keys typed as text ("+"
/// between the keys of a chord, "→" between the steps of a sequence), category, an optional
/// application and a description. It shows the parsed keys as caps and warns, without blocking,
/// when another shortcut uses the same keys. Made for each presentation, so that it starts empty.
class CustomShortcutEditor : public Sheet
{
    Q_OBJECT

public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 390;

    /// The model must outlive the sheet.
    explicit CustomShortcutEditor(AppModel &model, QWidget *parent = nullptr);

    /// The key tokens of the typed keys: each step's pieces trimmed, empty pieces and steps
    /// dropped, and one "→" between two steps. Tokens stay as typed otherwise.
    static QStringList parsedKeys(const QString &keys);
    /// Whether "Add" may save this input.
    static bool canAdd(const QString &title, const QStringList &parsedKeys, const QString &app,
                       const QString &detail);
    /// The warning's text for the shortcut that already uses the keys, in the current UI language.
    static QString conflictText(const QString &otherTitle);

    QLineEdit *titleField() const { return m_title; }
    QLineEdit *keysField() const { return m_keys; }
    QComboBox *categoryPicker() const { return m_category; }
    QLineEdit *appField() const { return m_app; }
    QLineEdit *detailField() const { return m_detail; }
    /// Shown only while there are parsed keys.
    KeyCaps *keyPreview() const { return m_preview; }
    /// Shown only while another shortcut uses the keys.
    QWidget *conflictWarning() const { return m_warning; }
    QLabel *conflictLabel() const { return m_warningText; }
    QLabel *saveFailureLabel() const { return m_saveFailure; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *addButton() const { return m_addButton; }

private:
    void refresh();
    void retranslate();
    void save();

    AppModel &m_model;
    QLabel *m_heading;
    QScrollArea *m_scrollArea;
    QFormLayout *m_form;
    QLabel *m_titleLabel;
    QLineEdit *m_title;
    QLabel *m_keysLabel;
    QLineEdit *m_keys;
    KeyCaps *m_preview;
    QWidget *m_previewRow;
    QLabel *m_categoryLabel;
    QComboBox *m_category;
    QLabel *m_appLabel;
    QLineEdit *m_app;
    QLabel *m_detailLabel;
    QLineEdit *m_detail;
    QWidget *m_warning;
    QLabel *m_warningText;
    QLabel *m_saveFailure;
    QPushButton *m_cancelButton;
    QPushButton *m_addButton;
};
