#pragma once
// The "Receive OTDR File" dialog (174): the instrument's folders and files in
// a tree with check boxes, read with the file commands, and every ticked file
// received block by block and saved where the user chooses, one save chooser
// per file. The comparison of two local files behind button 1147 stays
// hidden and disabled.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/mutitreectrl.h"
#include "controls/vokdialog.h"
#include "platform/widgets/ctl_imagelist.h"

class CReadFile : public CVokDialog {
public:
    enum : int {
        IDD = 174,
        IDC_TREE = 1235,
        IDC_READ_LIST = 1237,
        IDC_READ_CONTENT = 1238,
        IDC_BLOCK_BAR = 1154,
        IDC_FILE_BAR = 1278,
        IDC_COMPARE = 1147,
    };
    // The location argument of every file command: the instrument's memory.
    static constexpr int kMemory = 0;
    // The comparison looks at this many bytes of each file (99 blocks).
    static constexpr std::size_t kCompareBytes = 99 * 1024;

    // A folder as a listing received it: the index the instrument gave it
    // and its path exactly as it came.
    struct ListedFolder {
        int index = 0;
        std::string path;
    };
    // A ticked file: its name as listed and the folder it was listed in.
    struct CheckedFile {
        std::string name;
        ListedFolder folder;
    };

    explicit CReadFile(platform::CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void OnReadFileList();
    // Lists one folder's files under the tree item folder; each file item
    // keeps the listed folder m_listedFolders[listed].
    void ReadFolderFileNames(int location, platform::HTREEITEM folder, std::size_t listed);
    void OnReadFileContent();
    // Appends the ticked file items below start (depth first, start itself
    // not examined) to files; the number appended.
    int CollectCheckedFiles(platform::HTREEITEM start, std::vector<CheckedFile>& files) const;
    // 1 when the file was received and written, 0 otherwise.
    int ReceiveFile(int location, const std::string& name);
    void OnCompareFiles();

    CMutiTreeCtrl m_tree;
    // The folder pictures beside the folders, and the check boxes.
    platform::CImageList m_imageList;
    platform::CImageList m_stateImageList;
    // The "Memory" item of the last listing (null before the first).
    platform::HTREEITEM m_hMemoryItem = nullptr;
    int m_nFolderCount = 0;
    // The folders of the last listing; a file item's data is its folder's
    // position here plus one.
    std::vector<ListedFolder> m_listedFolders;

private:
    // The direct child of parent with exactly text, else a new last child.
    platform::HTREEITEM FolderChild(platform::HTREEITEM parent, const std::string& text);
    // A new last child of parent with an unticked box; a folder item with
    // the folder pictures.
    platform::HTREEITEM InsertBoxedItem(const std::string& text, platform::HTREEITEM parent,
                                        bool folder);
};

// The name the save chooser proposes for a file the instrument names: the
// name up to and including its first ".SOR" (without ".SOR": the whole name
// without its trailing blanks and control characters), with every path
// separator, "..", and control character taken out, so that it can only
// name a file in the folder the chooser shows.
std::string ProposedFileName(const std::string& name);
