#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// A file written anew and put in the place of what a path names, all at once: the bytes go to a
// temporary file beside the file, which is renamed over it only once they are all in, so a
// crash, a kill or a full disk part-way leaves the previous file whole.
//
// The path may lead through symbolic links, as a dotfile manager's do; then the file they lead to
// is replaced and the links stay. Whose links and whose file decide whether a save may go there,
// because a link can be anyone's and point anywhere, and root saves too:
// - a link met on the way to the file's folder is followed as the kernel follows it with
//   protected_symlinks on (here whatever the kernel's setting): unless it lies in a folder that
//   everyone may write to and that has the sticky bit (/tmp), or it is the user's own, or its
//   folder's owner made it (as /home may be a link of the system's);
// - a link in the file's own chain (the path's last name, and each link it leads to) only when
//   it is the user's own;
// - what the chain leads to only when it is a regular file of the user's own, or nothing yet.
// Otherwise nothing is written anywhere and the place stays exactly as it was.
//
// Every step is taken through descriptors: each folder is opened (O_PATH, O_NOFOLLOW) from the
// one before it, each link is read from the very link whose owner was checked, and the temporary
// file is made (O_EXCL, O_NOFOLLOW) and renamed inside the folder that was checked, so nobody
// can redirect the save between the check and the write. The rename itself replaces the name in
// that folder and never writes through whatever is there. What remains: in a folder that others
// may write to, someone may put a file of theirs in the place between the check and the rename,
// and the save's file then replaces that name.
class FileReplacement {
public:
    // Finds where the file goes and opens the temporary file there. A new file gets the mode 0666
    // less the umask; a file replaced keeps its permission bits.
    explicit FileReplacement(const QByteArray &path);
    ~FileReplacement(); // cancels unless committed
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    bool isOpen() const { return file_ >= 0; }
    // The temporary file, for fsetxattr and the like; -1 when not open.
    int handle() const { return file_; }
    // Why the last step failed, for a log.
    QString errorString() const { return error_; }

    // Writes all the bytes, or says it could not (the disk is full, a size limit).
    bool write(const QByteArray &bytes);
    // Puts the file in its place; false, with the place unchanged, when that fails or a write
    // failed before.
    bool commit();
    // Removes the temporary file; the place stays as it was.
    void cancel();

    // Deletes the file the path names (a link there itself, never what it leads to), reaching its
    // folder by the same rule as a save: false, with nothing deleted, where a save could not go.
    static bool remove(const QByteArray &path);

private:
    void open(const QByteArray &path);
    void fail(const QString &why);

    int folder_ = -1;
    int file_ = -1;
    QByteArray name_;
    QByteArray temporaryName_;
    bool failed_ = false;
    QString error_;
};

} // namespace Platform
