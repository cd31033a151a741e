#pragma once

#include <QWidget>

class AppModel;
class PlainButton;
class QLineEdit;
class SymbolView;

/// The top bar's search box: a magnifying glass, a plain text field and, while it holds text, a
/// clear button, in a 210 × 32 frame on the glass surface. Every edit is reported at once, so the
/// library page filters as the user types.
class SearchField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 210;
    static constexpr int kHeight = 32;

    explicit SearchField(QWidget *parent = nullptr);

    QString text() const;
    /// Shows the text without reporting it as an edit; the caret stays when nothing changes.
    void setText(const QString &text);

    /// Binds the field both ways to AppModel::search.
    void bindTo(AppModel &model);

    QLineEdit *lineEdit() const { return m_edit; }
    PlainButton *clearButton() const { return m_clear; }

signals:
    /// The user changed the text: typed, or pressed the clear button.
    void textEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    void updateClearButton();

    SymbolView *m_glass;
    QLineEdit *m_edit;
    PlainButton *m_clear;
};
