#pragma once

#include <QDialog>

/// A sheet of the library window. X11 has no sheets attached to a window, so it is a dialog modal
/// to its window alone, centred over it, that its own buttons and Escape close. open() presents it
/// and returns at once; finished() tells when it closes.
class Sheet : public QDialog
{
    Q_OBJECT

public:
    explicit Sheet(QWidget *parent = nullptr);
};
