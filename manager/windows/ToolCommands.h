#pragma once

#include "common/core/Records.h"
#include "manager/logic/FolderImport.h"
#include "manager/logic/VCardExport.h"

#include <QPointer>

class QMimeData;

namespace vorla {

class MainWindowContext;
class frmFind;

// The manager's tools: the member search (menu bar command mnuFind), the
// Tools menu mnuTool (0 phone list export, 1 favourites import, 2 cleanup,
// 3 printing, 4 vCard out, 5 vCard in into the current group, 6 vCard 3.0
// out, shown beside 4; 20 the LDAP settings, 21 the LDAP sync,
// ToolCommandsLdap.cpp)
// and the import of texts, files and folders dropped on the member list from
// other programs. The main window keeps one for its whole life, since the
// search window it opens is kept here. The commands stand in one file for
// each kind: ToolCommandsExport.cpp (the phone lists, printing, vCard out),
// ToolCommandsImport.cpp (favourites, vCard in, drops), ToolCommandsSearch.cpp
// and ToolCommandsCleanup.cpp; ToolCommandsSupport.h holds what they share.
class ToolCommands {
public:
    explicit ToolCommands(MainWindowContext &main) : m_main(main) {}

    void mnuFind_Click();
    // The number search: a second search window, beside the member search.
    void mnuFindNumber_Click();
    void mnuToolItem_Click(int index);

    // Whether a drop from another program carries something to import, and
    // the import itself into the current group.
    static bool canImportDrop(const QMimeData &data);
    void importDrop(const QMimeData &data);

    // What an import does in the main window as it goes: a tree node for
    // every group it makes (AddNode), pending window messages between entries.
    static ImportHooks importHooks(MainWindowContext &main);

private:
    void MakePhoneList();
    void importFavorites();
    void DeleteBugData();
    void printPhoneList();
    void exportVCards(VCardVersion version);
    void importVCards();
    // The LDAP settings window; true when OK kept them.
    bool openLdapSettings();
    void syncToLdap();
    void showSearchWindow(QPointer<frmFind> &window, MemberSearchKind kind);

    MainWindowContext &m_main;
    // The search windows, one of each kind; each deletes itself when closed,
    // and a new database closes them.
    QPointer<frmFind> m_findWindow;
    QPointer<frmFind> m_numberFindWindow;
};

} // namespace vorla
