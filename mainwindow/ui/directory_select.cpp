/*
 * A modal folder picker. A tree of folders sits on the left, and the files of the current folder
 * are listed on the right. A label shows the current path followed by " *.*", and a button makes a
 * new folder under the current one. The caller puts the starting folder into FFolder, and exec
 * returns 1 on OK and 2 on Cancel. On OK, FFolder holds the chosen folder with a trailing "/".
 * Each showing moves the tree to FFolder. Both models start reading the disk at the first
 * SetCurrentPath.
 */
#include "mainwindow/ui/directory_select.h"

#include "core/string_table.h"
#include "core/ui/tool_icons.h"
#include "mainwindow/ui/one_line_dialogs.h"
#include "platform/dialogs.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/window_placement.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

namespace orvek {

namespace {

// For example, "/data" becomes "/data/", while "/data/" is returned unchanged.
QString WithSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

TfDirectorySelect::TfDirectorySelect(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fDirectorySelect"));
    setSizeGripEnabled(true);
    setMinimumSize(375, 218);
    resize(560, 380);

    PanelMask = new QLabel(this);
    PanelMask->setObjectName(QStringLiteral("PanelMask"));
    PanelMask->setFrameShape(QFrame::StyledPanel);
    PanelMask->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The models read the file system only once the window is first used (see
    // WatchFileSystem): the window is made at start-up, and reading the disk then would
    // cost every start the time of a directory scan.
    folders_ = new QFileSystemModel(this);
    // The tree model lists folders and drives only, and the list model lists files only, both
    // without the "." and ".." entries.
    folders_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    files_ = new QFileSystemModel(this);
    files_->setFilter(QDir::Files | QDir::NoDotAndDotDot);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    DirectoryTree = new QTreeView(Splitter1);
    DirectoryTree->setObjectName(QStringLiteral("DirectoryTree"));
    DirectoryTree->setModel(folders_);
    // Column 0 is the name. Hiding the other columns leaves the tree showing folder names alone.
    for (int column = 1; column < folders_->columnCount(); ++column)
        DirectoryTree->hideColumn(column);
    DirectoryTree->setHeaderHidden(true);
    FileListView = new QTreeView(Splitter1);
    FileListView->setObjectName(QStringLiteral("FileListView"));
    FileListView->setModel(files_);
    FileListView->setRootIsDecorated(false);
    FileListView->setItemsExpandable(false);
    FileListView->setSortingEnabled(true);
    FileListView->sortByColumn(0, Qt::AscendingOrder);
    FileListView->header()->setStretchLastSection(true);
    FileListView->setColumnWidth(0, 180);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);

    // The new-folder button carries only an icon; its tooltip is set in FormActivate.
    SpeedButton2 = new QPushButton(ToolIcon(QStringLiteral("folder-new")), QString(), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    QDialogButtonBox* box
        = OkCancelButtons(this, SpeedButton3, "SpeedButton3", SpeedButton_Cancel, "SpeedButton_Cancel");
    // With auto-default off, a focused button does not take Return. Return and Enter reach
    // keyPressEvent, which treats them as OK.
    for (QPushButton* button : { SpeedButton2, SpeedButton_Cancel, SpeedButton3 })
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(box, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PanelMask);
    layout->addWidget(Splitter1, 1);
    layout->addLayout(buttons);

    connect(SpeedButton3, &QPushButton::clicked, this, &TfDirectorySelect::SpeedButton3Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfDirectorySelect::SpeedButton2Click);
    // Cancel ends the dialog with 2. OK ends it with 1, which is the only result
    // ShowDirectorySelect accepts.
    connect(SpeedButton_Cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(
        DirectoryTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowCurrentFolder(); });
    // The tree fills in the background; the current folder is brought into view once
    // its parents are there.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this] {
        if (DirectoryTree->currentIndex().isValid())
            DirectoryTree->scrollTo(DirectoryTree->currentIndex());
    });
    // Selecting a file still shows the folder's path, because CurrentPath reads the tree, not the
    // file list.
    connect(FileListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this] { PanelMask->setText(CurrentPath() + QStringLiteral(" *.*")); });
}

void TfDirectorySelect::WatchFileSystem()
{
    // Runs only once: setRootPath starts each model's background scan of the disk, and the tree is
    // rooted at the file-system root.
    if (watching_)
        return;
    watching_ = true;
    folders_->setRootPath(QDir::rootPath());
    files_->setRootPath(QDir::rootPath());
    DirectoryTree->setRootIndex(folders_->index(QDir::rootPath()));
}

QString TfDirectorySelect::CurrentPath() const
{
    const QModelIndex index = DirectoryTree->currentIndex();
    return index.isValid() ? folders_->filePath(index) : QString();
}

// Returns false for an empty name, for a path that is not an existing directory, or when the model
// has no index for it. In those cases the tree's position is left unchanged.
bool TfDirectorySelect::SetCurrentPath(const QString& folder)
{
    WatchFileSystem();
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    // A relative or untidy path is made absolute and cleaned first. For example, "a/../b" becomes
    // the absolute path of "b" under the working directory.
    const QModelIndex index = folders_->index(QDir::cleanPath(info.absoluteFilePath()));
    if (!index.isValid())
        return false;
    DirectoryTree->setCurrentIndex(index);
    DirectoryTree->scrollTo(index);
    ShowCurrentFolder();
    return true;
}

void TfDirectorySelect::ShowCurrentFolder()
{
    const QString path = CurrentPath();
    // With no current folder, the file list keeps its previous root and only the label changes.
    if (!path.isEmpty())
        FileListView->setRootIndex(files_->setRootPath(path));
    PanelMask->setText(path + QStringLiteral(" *.*"));
}

void TfDirectorySelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs at each showing, so the texts follow the current language and the tree follows the FFolder
// the caller set.
void TfDirectorySelect::FormActivate()
{
    setWindowTitle(GetString(497));
    SpeedButton_Cancel->setText(GetString(4));
    // The new-folder button shows its picture; its tip names what it makes.
    SpeedButton2->setToolTip(GetString(495));
    // A folder that does not exist leaves the tree where it was (the home folder at the
    // first showing).
    if (!SetCurrentPath(FFolder) && CurrentPath().isEmpty())
        SetCurrentPath(QDir::homePath());
    // The label shows FFolder as the caller passed it, even when the tree could not move there.
    PanelMask->setText(FFolder + QStringLiteral(" *.*"));
}

void TfDirectorySelect::SpeedButton3Click()
{
    // The folder is checked again at OK, because it may have been removed since it was selected.
    // On failure the error is shown and the dialog stays open.
    FFolder = WithSeparator(CurrentPath());
    if (QFileInfo(FFolder).isDir()) {
        done(1);
        return;
    }
    MessageDlg(GetString(493, { FFolder }), TMsgDlgType::mtError, mbCancel);
}

void TfDirectorySelect::SpeedButton2Click()
{
    FFolder = WithSeparator(CurrentPath());
    std::unique_ptr<TfEditString> own;
    // Uses the shared string dialog when it exists. Otherwise a dialog owned here is made and is
    // destroyed when this method returns.
    TfEditString* dialog = fEditString;
    if (!dialog) {
        own = std::make_unique<TfEditString>(this);
        dialog = own.get();
    }
    dialog->setWindowTitle(GetString(495));
    dialog->Label1->setText(FFolder);
    dialog->Edit1->clear();
    const OpenedFrom opened(dialog, this);
    if (dialog->exec() == 1) {
        // The typed name is appended to the current folder. For example, "/data/" plus "runs"
        // gives "/data/runs".
        FFolder += dialog->Edit1->text();
        // A name the file system refuses (a parent that is a file, no permission) is
        // caught by the check below.
        if (QDir().mkpath(FFolder))
            SetCurrentPath(FFolder);
    }
    // This check also runs after Cancel; there FFolder is still the current folder with its
    // separator, so no message appears. On failure, FFolder falls back to the current folder
    // without the separator.
    if (!QFileInfo(FFolder).isDir()) {
        FFolder = CurrentPath();
        MessageDlg(GetString(496), TMsgDlgType::mtError, mbCancel);
    }
}

void TfDirectorySelect::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter act as OK only while OK is enabled, and they are consumed either way.
    // Escape cancels with the same result, 2, as the Cancel button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (SpeedButton3->isEnabled())
            SpeedButton3Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ShowDirectorySelect(QString& folder)
{
    // Returns false without showing anything when the shared dialog has not been made. On false,
    // folder keeps its value; on OK, it receives FFolder with its trailing separator.
    if (!fDirectorySelect)
        return false;
    fDirectorySelect->FFolder = folder;
    if (fDirectorySelect->exec() != 1)
        return false;
    folder = fDirectorySelect->FFolder;
    return true;
}

} // namespace orvek
