#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace terravox {

// "PPD test selection": the dissipation tests of a file, one line each, for
// the operator to pick one. The clicked line is repeated in a read-only field
// above the list.
//
// Widgets by objectName: "SelectedEdit", "TestList", "OkButton",
// "CancelButton".
class TPpdSelectionDialog : public QDialog {
    Q_OBJECT

public:
    explicit TPpdSelectionDialog(QWidget* parent = nullptr);

    // Shows the lines modally; the chosen line's position counted from 1, or
    // nothing for Cancel, an empty list or OK without a selected line.
    std::optional<int> Choose(const std::vector<std::string>& lines);

    // Fills the list without showing the dialog, and the choice OK would
    // give; for Choose and the tests.
    void SetLines(const std::vector<std::string>& lines);
    std::optional<int> Selected() const;

private:
    QLineEdit* FSelected;
    QListWidget* FList;
    QPushButton* FOk;
    QPushButton* FCancel;
};

} // namespace terravox
