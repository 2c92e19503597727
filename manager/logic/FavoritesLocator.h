#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vorla {

// Where the Internet Explorer favourites are looked for, in order. On
// Windows: "X:\Windows\Favorites\" for the drive letters A to Z. Elsewhere:
// each mounted volume's "Windows/Favorites", then the home folder's
// "Favorites".
QStringList favoritesCandidates();

// The first candidate that exists as a folder, without a trailing
// separator; empty when none does.
QString findFavoritesFolder(const QStringList &candidates);

// The candidates in use: tests hand folders of their own; an empty function
// returns to the platform's.
void setFavoritesCandidatesForTesting(std::function<QStringList()> provider);
QStringList currentFavoritesCandidates();

} // namespace vorla
