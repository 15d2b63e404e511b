#pragma once

#include <QString>
#include <QStringList>

// The two file types the open-file dialog and the movie window's drops admit.
namespace FileTypes {

struct FileType {
    QString Name;
    QString Extensions; // ".3gp;.3gpp;..." each with its full stop, ";" between
};

// Creates and registers the two types; run once at start-up.
void Initialize();
void Release();

// The two records, as registered. The dialog and the drops go by the names in a filter text
// (nameFiltersFor); these are the records themselves, for whoever wants to read one.
const FileType *pAny();
const FileType *pVideo();

// The filter text naming both types.
QString All();

// The dialog's name filters for a filter text such as "Any;Video;" ("Any (*)", "Video (*.3gp ...)").
QStringList nameFiltersFor(const QString &filter);

} // namespace FileTypes
