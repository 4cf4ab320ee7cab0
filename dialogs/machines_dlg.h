// CMachinesDlg: "Lumenfold Machines", the six machines as 100 x 120 pictures
// with their names. A click on a picture selects that machine, shows its
// maker, name and year and enables the three information buttons (required
// ROM files, game information, switch settings); a click on empty space
// changes nothing. The arrow keys select as a click does, and Enter on the
// list loads the highlighted machine. "Load ROMs" or a double click (on a
// picture or not) ends the dialog with OK; SelectedIndex is then the
// machine last selected, or -1.
#pragma once

#include <QDialog>
#include <QPixmap>

#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace dialogs {

class CMachinesDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 100;
    static constexpr int kPictureHeight = 120;
    static constexpr int kMachineCount = 6;

    explicit CMachinesDlg(QWidget* parent = nullptr);

    int SelectedIndex() const { return m_selectedIndex; }

    // The list's answer to a click or double click at `pos` (viewport
    // coordinates).
    void ClickAt(QPoint pos);
    void DoubleClickAt(QPoint pos);

    QListWidget* List() const { return m_list; }
    QPushButton* RomInfoButton() const { return m_infoButtons[0]; }
    QPushButton* GameInfoButton() const { return m_infoButtons[1]; }
    QPushButton* SwitchInfoButton() const { return m_infoButtons[2]; }
    QString MakerText() const;
    QString NameText() const;
    QString YearText() const;
    bool StaticsEnabled() const;

    // The three information texts of the selected machine, as the buttons
    // show them (title, text); empty while nothing is selected. The ROM
    // information adds to the required files what the ROM directory holds
    // of them (RomInformationText).
    struct InfoText {
        QString title, text;
    };
    InfoText Information(int button) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    static std::string RomInformationText(int index);

private:
    void BuildList();
    // Selects the machine of `item`: its texts shown, the buttons enabled.
    void Select(QListWidgetItem* item);
    void SetInfoButtonsEnabled(bool enabled);
    void ShowInformation(int button);

    int m_selectedIndex = -1;
    QListWidget* m_list;
    QPushButton* m_infoButtons[3];
    QPixmap m_enabledImages[3];
    QPixmap m_disabledImages[3];
    QLabel* m_maker;
    QLabel* m_name;
    QLabel* m_year;
};

}  // namespace dialogs
