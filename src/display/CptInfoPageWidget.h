#pragma once

// The test-information page of the sounding window: the editors of every
// field the operator fills in before a sounding, with "Next" and "Stop".

#include "acquisition/CptInfoPage.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace terravox {

class TCptInfoPageWidget : public QWidget, public ICptInfoPageView {
    Q_OBJECT
public:
    explicit TCptInfoPageWidget(QWidget* parent = nullptr);
    ~TCptInfoPageWidget() override;

    void ShowFields(const TCptInfoFields& fields) override;
    TCptInfoFields Fields() const override;
    // The process's decimal separator for the number-key rule.
    void SetDecimalSeparator(char separator);
    // The GPS labels of the page (emptied at creation; a later issue fills them).
    void SetGpsLabels(const QString& first, const QString& second);

signals:
    void nextClicked();
    void stopClicked();
    // Project number, test number, client, client representative or client
    // test number typed in: each of them rebuilds "File name:".
    void projectNumberEdited();
    void coordinateEdited(); // a coordinate field typed in

protected:
    // Number fields take only what the number-key rule allows; "File name:"
    // takes no more typing once it holds its maximum length.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TEditors;
    void BuildLayout();
    void ConnectEditors();
    // Shows and hides the groups for the choices now on the page.
    void ApplyVisibility();
    void ApplyVisibility(const TCptInfoFields& fields);
    // "Test type:" and "Use pore pressure:" follow each other.
    void CoupleTestType(const TCptInfoFields& fields);
    bool KeyRefused(const QObject* watched, const QString& typed) const;

    std::unique_ptr<TEditors> FEditors;
    // Fields the page keeps without an editor (cone type, GPS sentences, ...).
    TCptInfoFields FHidden;
    // ShowFields is filling the editors: no operator-edit signals.
    bool FFilling = false;
    char FDecimalSeparator = '.';
};

} // namespace terravox
