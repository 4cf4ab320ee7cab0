/*
 * Shows the machines as a list of pictures and keeps track of the one the user picks. Mouse
 * presses are taken from the list's viewport by eventFilter and passed through ClickAt to Select,
 * while keyboard moves reach Select through the list's selection signal. Select stores the choice
 * in m_selectedIndex, on which the labels, the information buttons and the dialog's caller depend.
 * The information texts are put together only when asked for, from the registry and, for the ROMs,
 * from a search of the ROM directory.
 */
#include "dialogs/machines_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/bitmap_images.h"
#include "dialogs/dialog_parts.h"
#include "dialogs/text_dlg.h"
#include "core/app_settings.h"
#include "drivers/registry.h"
#include "machine/rom_set_finder.h"
#include "platform/alert.h"

namespace dialogs {
namespace {

constexpr int kPicturesId = 289;
constexpr int kMasksId = 288;

// The two images are bitmap ids for the button's two states; the title heads the text window that
// the button opens.
struct InfoButtonInfo {
    int enabledImage, disabledImage;
    const char* tip;
    const char* title;
};

// The position in this table is the button number used throughout: the same 0..2 indexes
// m_infoButtons and both image arrays, and picks the text in Information. Reordering the rows
// means reordering that switch and the header's button accessors too.
constexpr InfoButtonInfo kInfoButtons[3] = {
    {250, 251, "Show machine ROM information", "ROM Information"},
    {254, 255, "Show machine game information", "Game Information"},
    {256, 257, "Show machine switch settings information", "Switch Settings Information"},
};

// Does not return, so BuildList can go on using an image after its check. std::exit does not
// unwind the stack, so the half-built dialog is not destroyed on this path.
[[noreturn]] void EndProgram(const char* message) {
    platform::ShowWarning(message);
    std::exit(1);
}

}  // namespace

CMachinesDlg::CMachinesDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Lumenfold Machines"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_list = new QListWidget(this);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(kPictureWidth, kPictureHeight));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    // Each cell leaves 24 pixels beside and 36 below the picture for spacing and the name: 124 x
    // 156. The minimum size is therefore 3 * 124 + 12 = 384 by 2 * 156 + 12 = 324.
    m_list->setGridSize(QSize(kPictureWidth + 24, kPictureHeight + 36));
    // Room for the six pictures in two rows of three, without scrolling.
    m_list->setMinimumSize(3 * (kPictureWidth + 24) + 12, 2 * (kPictureHeight + 36) + 12);
    // With both scroll bars off, the minimum size has to keep fitting all kMachineCount cells;
    // more machines or larger pictures need it recalculated.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An item view gets its mouse events on the viewport, not on the list widget itself, so the
    // filter has to sit there. The positions it sees are then already in the coordinates that
    // itemAt expects.
    m_list->viewport()->installEventFilter(this);
    BuildList();
    // The keys move the list's selection; that selects the machine as a
    // click does, so that Enter ("Load ROMs", the default button, which the
    // list passes the key on to) loads the highlighted machine.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        // An emptied selection is ignored, so the machine chosen last stays chosen.
        const QList<QListWidgetItem*> selected = m_list->selectedItems();
        if (!selected.isEmpty()) Select(selected.front());
    });

    for (int i = 0; i < 3; ++i) {
        m_enabledImages[i] = MappedBitmap(kInfoButtons[i].enabledImage);
        m_disabledImages[i] = MappedBitmap(kInfoButtons[i].disabledImage);
        m_infoButtons[i] = new QPushButton(this);
        m_infoButtons[i]->setToolTip(QString::fromLatin1(kInfoButtons[i].tip));
        // If the bitmap did not load, the button keeps its default icon size instead of an empty
        // one.
        if (!m_enabledImages[i].isNull()) {
            m_infoButtons[i]->setIconSize(m_enabledImages[i].size());
        }
        // The number is captured by value, so each button keeps its own after the loop has moved
        // on.
        connect(m_infoButtons[i], &QPushButton::clicked, this, [this, i] { ShowInformation(i); });
    }
    // Matches m_selectedIndex == -1 at the start. It touches all three buttons, so it has to come
    // after the loop that creates them.
    SetInfoButtonsEnabled(false);

    m_maker = new QLabel(QStringLiteral("Manufacturer : "), this);
    m_name = new QLabel(QStringLiteral("Machine : "), this);
    m_year = new QLabel(QStringLiteral("Circa : "), this);
    for (QLabel* label : {m_maker, m_name, m_year}) label->setEnabled(false);

    auto* load = new QPushButton(QStringLiteral("Load ROMs"), this);
    load->setDefault(true);
    // Accepting does not look at the selection, so the caller must be ready for a SelectedIndex of
    // -1.
    connect(load, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(Screw(this), 0, Qt::AlignTop);
    top->addStretch();
    top->addWidget(Screw(this), 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_maker);
    texts->addWidget(m_name);
    texts->addWidget(m_year);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : m_infoButtons) buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(cancel);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Screw(this), 0, Qt::AlignBottom);
    bottom->addStretch();
    bottom->addWidget(Screw(this), 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list);
    layout->addWidget(EtchedLine(this));
    layout->addLayout(texts);
    layout->addWidget(EtchedLine(this));
    layout->addLayout(buttons);
    layout->addLayout(bottom);
}

void CMachinesDlg::BuildList() {
    const QImage pictures = BitmapResource(kPicturesId);
    if (pictures.isNull()) EndProgram("Can't create machine images");
    const QImage masks = BitmapResource(kMasksId);
    if (masks.isNull()) EndProgram("Can't create machine image masks");
    // The pictures lie side by side in one strip, so six of them need at least 600 x 120 pixels; a
    // larger strip passes and its surplus is not used. The masks must have exactly the same size
    // because one cell rectangle cuts both images.
    if (pictures.width() < kMachineCount * kPictureWidth || pictures.height() < kPictureHeight ||
        masks.size() != pictures.size()) {
        EndProgram("Can't create machine image list");
    }
    for (int i = 0; i < kMachineCount; ++i) {
        const QRect cell(i * kPictureWidth, 0, kPictureWidth, kPictureHeight);
        const QPixmap image = MaskedBitmap(pictures.copy(cell), masks.copy(cell));
        auto* item = new QListWidgetItem(QIcon(image), QString::fromUtf8(GetMachineName(i)));
        // The item carries its registry index, which Select reads back, so the choice does not
        // depend on the item's row in the list.
        item->setData(Qt::UserRole, i);
        m_list->addItem(item);
    }
}

void CMachinesDlg::SetInfoButtonsEnabled(bool enabled) {
    for (int i = 0; i < 3; ++i) {
        m_infoButtons[i]->setEnabled(enabled);
        const QPixmap& image = enabled ? m_enabledImages[i] : m_disabledImages[i];
        QIcon icon;
        // The same picture is set for both icon modes; otherwise Qt would derive its own greyed
        // version for the disabled button.
        icon.addPixmap(image, QIcon::Normal);
        icon.addPixmap(image, QIcon::Disabled);
        m_infoButtons[i]->setIcon(icon);
        m_infoButtons[i]->update();
    }
}

void CMachinesDlg::ClickAt(QPoint pos) {
    // itemAt gives null over empty space, and the earlier selection then stands.
    if (QListWidgetItem* item = m_list->itemAt(pos)) Select(item);
}

void CMachinesDlg::Select(QListWidgetItem* item) {
    const int index = item->data(Qt::UserRole).toInt();
    // Nothing is left to do only when all three agree. A matching index alone is not enough, since
    // the item may have lost its highlight or not be the current one.
    if (index == m_selectedIndex && m_list->currentItem() == item && item->isSelected()) return;
    // Stored before setCurrentItem, because that call can raise the selection signal, whose
    // handler calls Select again for the same item.
    m_selectedIndex = index;
    m_list->setCurrentItem(item);
    SetInfoButtonsEnabled(true);
    m_maker->setText(QString::asprintf("Manufacturer : %s", GetMachineMaker(m_selectedIndex)));
    m_name->setText(QString::asprintf("Machine : %s", GetMachineName(m_selectedIndex)));
    m_year->setText(QString::asprintf("Circa : %s", GetMachineYear(m_selectedIndex)));
    for (QLabel* label : {m_maker, m_name, m_year}) label->setEnabled(true);
}

void CMachinesDlg::DoubleClickAt(QPoint pos) {
    // Selects first, so that the index is up to date when accept ends the dialog. Over empty space
    // the earlier choice, or -1, is what gets accepted.
    ClickAt(pos);
    accept();
}

bool CMachinesDlg::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows an event and false lets the list handle it.
    if (watched != m_list->viewport()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons are swallowed as well, so a right click cannot move the selection.
        if (mouse->button() != Qt::LeftButton) return true;
        ClickAt(mouse->position().toPoint());
        return true;  // the selection is ours: empty space keeps it
    }
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) DoubleClickAt(mouse->position().toPoint());
        return true;
    }
    // Kept from the list so that dragging across the pictures does not change the selection.
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: return true;
    default: return false;
    }
}

QString CMachinesDlg::MakerText() const { return m_maker->text(); }
QString CMachinesDlg::NameText() const { return m_name->text(); }
QString CMachinesDlg::YearText() const { return m_year->text(); }
// One label can answer for all three because they are always enabled and disabled together.
bool CMachinesDlg::StaticsEnabled() const { return m_maker->isEnabled(); }

// The files the machine needs, then what the ROM directory holds of them:
// the set recognised, where each image would come from, what is missing.
std::string CMachinesDlg::RomInformationText(int index) {
    // The index must be that of a registered machine, since its description is dereferenced here.
    // The search is requested anew on each call, with the ROM path in force at that moment.
    const machine::RomSetFinding finding = machine::FindRomSet(
        *GetMachineDescription(index), core::g_appSettings.romPath.data(), machine::KnownDumpsInForce());
    return GetRomFileList(index) + "\r\nIn " + finding.searched + ":\r\n" + machine::RomSetListing(finding);
}

CMachinesDlg::InfoText CMachinesDlg::Information(int button) const {
    // Checked before the switch because the registry calls below need a real machine index; the
    // caller gets an empty title and text.
    if (m_selectedIndex < 0) return {};
    QString text;
    switch (button) {
    case 0: text = OemText(RomInformationText(m_selectedIndex).c_str()); break;
    case 1: text = OemText(GetMachineGameInfo(m_selectedIndex)); break;
    // Stands for button 2. Other numbers are not valid, as the button also indexes kInfoButtons
    // below.
    default: text = OemText(GetMachineSwitchInfo(m_selectedIndex)); break;
    }
    return {QString::fromLatin1(kInfoButtons[button].title), text};
}

void CMachinesDlg::ShowInformation(int button) {
    // Without this check an empty text window would open when nothing is selected.
    if (m_selectedIndex < 0) return;
    const InfoText info = Information(button);
    CTextDlg::ShowText(info.title, info.text, 8, this);
}

}  // namespace dialogs
