#pragma once

#include "finishrecorder/finish_order_recorder.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velocan {

class Session;
class StartNumberEdit;

// The change and insert dialogs of the recorder: a small tool window for one place of the list.
// It keeps the entry it was opened for, not its row, so that it still acts on that entry when the
// list changes in the main window while it is open.
class PlaceDialog : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Change, Insert };

    // The entry at `place` (the input row when beyond the last entry) becomes the dialog's entry;
    // shows the place and the number there, clears and focuses the new number.
    void openAt(int place);
    // OK: changes or inserts through the recorder; closes unless the number must be typed again.
    void confirm();
    // The entry the dialog works on (FinishOrderRecorder::kInputRow for the input row).
    quint64 entryId() const { return m_entryId; }

    QLabel* m_headingLabel = nullptr;
    QLabel* m_placeLabel = nullptr; // large bold red digits
    QLabel* m_oldNumberCaptionLabel = nullptr; // "Alte Startnummer" / "Vor Startnummer"
    QLabel* m_newNumberCaptionLabel = nullptr; // "Neue Startnummer"
    QLineEdit* m_oldNumberEdit = nullptr;
    StartNumberEdit* m_newNumberEdit = nullptr;
    QPushButton* m_okButton = nullptr; // "OK"
    QPushButton* m_cancelButton = nullptr; // "Abbruch"

protected:
    PlaceDialog(Kind kind, Session& session, FinishOrderRecorder& recorder, QWidget* parent);
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPlace();

    Kind m_kind;
    FinishOrderRecorder& m_recorder;
    quint64 m_entryId = FinishOrderRecorder::kInputRow;
};

// "Startnummer ändern": changes the start number at a place.
class ChangeNumberDialog : public PlaceDialog {
    Q_OBJECT
public:
    ChangeNumberDialog(Session& session, FinishOrderRecorder& recorder, QWidget* parent = nullptr);
};

// "Startnummer einfügen": inserts a start number before a place.
class InsertNumberDialog : public PlaceDialog {
    Q_OBJECT
public:
    InsertNumberDialog(Session& session, FinishOrderRecorder& recorder, QWidget* parent = nullptr);
};

} // namespace velocan
