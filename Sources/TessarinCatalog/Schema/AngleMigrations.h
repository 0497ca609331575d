#pragma once

namespace tessarin {
class Connection;
}

// The steps of code of the migrations that rewrite view angles and the angle letters in file names.
namespace tessarin::AngleMigrations {

// 17: every object with a view angle gets that angle's letter at the end of its file name's stem.
void angleLettersInNames(Connection& db);
// 20: objects now at 'above' have their "_U" letter turned into "_A".
void aboveLettersInNames(Connection& db);
// 23: older view names become view codes, and their letters follow.
void viewsAsOnTheBoard(Connection& db);

} // namespace tessarin::AngleMigrations
