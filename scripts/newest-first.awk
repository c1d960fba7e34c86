# Orders compile commands by the last commit that changed their file or a header it includes
# (scripts/check-standalone.sh). Input lines: "N <path>" for each path the newest change touches (the
# newest commit and the changes not yet committed); "T <time>" followed by the paths changed then (the
# changes not yet committed, then git log, newest first); "F <path>" for each file of the tree;
# "I <path> <name>" for each #include "<name>" in a file; "C <index> <path>" for each command.
# Prints "<newest> <time> <index>", where <newest> is 1 for a command whose file, or a header it
# includes itself, the newest change touches, else 0.

# The folder of a path, with its slash ("" for a file at the top).
function folder(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/)) : "" }

# The latest change to the file or to any header it includes, directly or through others.
function latest(path,    n, i, list, t, best) {
  if (path in memo) return memo[path]
  memo[path] = changed[path] + 0 # an include that comes back to this file adds nothing
  best = memo[path]
  n = split(includes[path], list, SUBSEP)
  for (i = 1; i <= n; i++) {
    t = latest(list[i])
    if (t > best) best = t
  }
  memo[path] = best
  return best
}

# Whether the newest change touches the file or a header it includes itself.
function touched(path,    n, i, list) {
  if (path in newest) return 1
  n = split(includes[path], list, SUBSEP)
  for (i = 1; i <= n; i++)
    if (list[i] in newest) return 1
  return 0
}

$1 == "N" { newest[$2] = 1; next }
$1 == "T" { time = $2; next }
$1 == "F" { known[$2] = 1; next }
# A name is looked up beside the including file first, then from the top of the tree.
$1 == "I" {
  header = folder($2) $3
  if (!(header in known)) header = $3
  if (header in known) includes[$2] = includes[$2] (includes[$2] == "" ? "" : SUBSEP) header
  next
}
$1 == "C" { index_of[++count] = $2; path_of[count] = $3; next }
NF && !($0 in changed) { changed[$0] = time }
END { for (i = 1; i <= count; i++) print touched(path_of[i]), latest(path_of[i]), index_of[i] }
