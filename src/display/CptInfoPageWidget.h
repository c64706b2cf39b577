#pragma once

// The test-information page of the sounding window: the editors of every
// field the operator fills in before a sounding, with "Next" and "Stop".

#include "acquisition/CptInfoPage.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace terravox {

class TNumberFieldGuard;

class TCptInfoPageWidget : public QWidget, public ICptInfoPageView {
    Q_OBJECT
public:
    explicit TCptInfoPageWidget(QWidget* parent = nullptr);
    ~TCptInfoPageWidget() override;

    void ShowFields(const TCptInfoFields& fields) override;
    TCptInfoFields Fields() const override;
    // The window title of the page; the sounding window follows
    // windowTitleChanged while the page is shown.
    void SetCaption(const std::string& text) override;
    // Why a number field is refused (the first one in error); empty when
    // none is. Shown on the page beside "Next".
    QString NumberProblem() const;
    // The GPS labels of the page: precision or "not locked", and the heading.
    void SetGpsLabels(const QString& first, const QString& second);

signals:
    void nextClicked();
    void stopClicked();
    // Project number, test number, client, client representative or client
    // test number typed in: each of them rebuilds "File name:".
    void projectNumberEdited();
    void coordinateEdited(); // a coordinate field typed in

protected:
    // "File name:" takes no more typing once it holds its maximum length.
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
    void ShowNumberProblem();

    std::unique_ptr<TEditors> FEditors;
    // Fields the page keeps without an editor (cone type, GPS sentences, ...).
    TCptInfoFields FHidden;
    // ShowFields is filling the editors: no operator-edit signals.
    bool FFilling = false;
    // The number fields' guards, in the page's order.
    std::vector<TNumberFieldGuard*> FNumberGuards;
};

} // namespace terravox
