/*
 * Shows dissipation test lines in a modal list. Choose fills the list through SetLines, runs exec
 * and turns the selected row into a number counted from 1 through Selected. Clicking a line copies
 * its text into the read-only field above the list. A double click or OK accepts and Cancel
 * rejects.
 */
#include "app/PpdSelectionDialog.h"

#include "display/QtText.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace terravox {

// The four widgets are created with the dialog as parent, so the dialog owns and deletes them.
TPpdSelectionDialog::TPpdSelectionDialog(QWidget* parent)
    : QDialog(parent), FSelected(Named(new QLineEdit(this), "SelectedEdit")),
      FList(Named(new QListWidget(this), "TestList")),
      FOk(Named(new QPushButton(Text("OK"), this), "OkButton")),
      FCancel(Named(new QPushButton(Text("Cancel"), this), "CancelButton")) {
    setWindowTitle(Text("PPD test selection"));
    setModal(true);
    FSelected->setReadOnly(true);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The field follows clicks only, so a selection moved with the keyboard leaves it showing the
    // previously clicked line.
    connect(FList, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { FSelected->setText(item->text()); });
    // A double click is the quick way to take a test.
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // As the default button, OK takes the Enter key.
    FOk->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FSelected);
    layout->addWidget(FList, 1);
    layout->addLayout(buttons);
}

void TPpdSelectionDialog::SetLines(const std::vector<std::string>& lines) {
    // Clearing both lists keeps a second Choose from showing the previous file's lines or its
    // selection.
    FSelected->clear();
    FList->clear();
    for (const std::string& line : lines)
        FList->addItem(QString::fromStdString(line));
}

std::optional<int> TPpdSelectionDialog::Selected() const {
    const QList<QListWidgetItem*> selected = FList->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // The list row is counted from 0 and the result from 1: the third line gives 3, which
    // OpenDissFiles checks against the number of lines.
    return FList->row(selected.front()) + 1;
}

std::optional<int> TPpdSelectionDialog::Choose(const std::vector<std::string>& lines) {
    if (lines.empty())
        return std::nullopt;
    SetLines(lines);
    // Cancel, Escape or closing the window all give no choice.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Selected();
}

} // namespace terravox
