<?php
// Pellwick server agent: lists, snapshots, stores, serves, deletes and renames the site's files for the program.
//
// How it keeps the site safe:
// - The login is read from the posted form only, never from the query string or cookies.
// - Uploads never cut or expose a live file. Chunks and whole files are written in the hidden folder
//   ".pellwick-parts" outside the web root (in the folder above it; beside the target when the target is not
//   inside the web root; else in the request's temp folder, else in PHP's upload temporary folder; from
//   1.0.0.33 on, where none of them can be had, in a hidden ".pellwick-parts-" folder of the web root with
//   a deny-all .htaccess and an index.html), which must be on the target's file system, under
//   a name made from a hash of the target path and of the field `upload_id` (so it never holds ".php", and
//   two programs uploading the same file each write their own part; a program before 1.0.0.32 sends no id
//   and all its uploads of a file share one part). A chunk is taken only where the part file ends (a repeat
//   of the chunk before is recognised and taken once); the size is checked against `filesize` before one
//   rename puts the file in place, and any failure keeps the old file. A write that fails removes the part
//   and its markers, so a full disk is not left fuller.
// - The FTP hand-over removes nothing; a rename never replaces an existing file.
// - Listings and snapshots enter every real folder once and never above their root, and leave out names
//   that hold a line break or "|" (the format cannot carry them), naming them in "[unlisted names]".
//   Folders that cannot be opened are named in "[unreadable folders]" (an agent before 1.0.0.32 left them
//   out without a word); both sections come before the listing.
// - "get_snapshot" with the field `snapshot_stream` 1 (from 1.0.0.37 on) sends the snapshot while it walks,
//   compressed piece by piece, so its memory stays the same whatever the tree: "[snapshot form]" "streamed"
//   before "[snapshot]", and after the snapshot "[snapshot end]" with "<n> entries" (its folder and file
//   lines), then "[peak memory]" and the two sections above, which are known only then. A walk ended by a
//   fatal error sends "[snapshot cut off]" and PHP's message instead of the end line. An older agent
//   ignores the field and answers in the old form.
// - "verify_path" with the field `parts_folder` 1 (and `path_to_tmp`) adds "[parts folder]": the folder the
//   parts of uploads into that folder go to, and why there; or "none: " and the problem (from 1.0.0.33 on).
// - Listings leave out the folders of version control and of the program, snapshots also the names of
//   pw_left_out_name; other names that begin with "." are listed (an agent before 1.0.0.30 left them out).
// - Every file-system call is checked and a failure is an "error:" line, also where display_errors is off.
// - Every file it writes, renames or deletes loses its compiled copy in OPcache, so the new code runs at
//   once also where OPcache does not check file times (an agent before 1.0.0.33 left the old code running).
// - "get_file_hashes" reads only below its root: names are relative, ".." and absolute names are refused,
//   and a name whose real path (links followed) leaves the root is refused too.
//
// Content comparison without downloads:
// - "get_file_hashes": fields `path` (the remote root) and `filenames` (paths relative to it, "/"
//   separators, one a line, at most 1000). Replies "[file hashes]" with one line per name, in order:
//   the SHA-256 of the file in 64 lower-case hex digits, "|", the name; or "missing|" + name (no such file),
//   "refused|" + name (outside the root), "unreadable|" + name. An agent before 1.0.0.28 answers
//   "error: unknown mode get_file_hashes", and the program then downloads the files to compare them.
//
// Parts of uploads that are never finished:
// - "file_drop_part": fields `filename`, `savepath`, `path_to_tmp`, `ftp_impersonation` and `upload_id` as
//   for the upload it ends. The part file and its markers go; the path is made as the upload makes it, so only the agent's
//   own files in ".pellwick-parts" are ever removed. Replies "[dropped part]" with the removed part's path,
//   or nothing when there was none. An agent before 1.0.0.31 answers "error: unknown mode file_drop_part".
// - Whenever a new part (or whole file) is written, the parts of that folder untouched for a day go.
//
// The host's limits, so that the program sizes its uploads to them:
// - "get_server_limits": fields `path` (the folder uploads go into) and `path_to_tmp`. Replies "[server
//   limits]" with one "name=value" line each: post_max_size, upload_max_filesize and memory_limit in bytes
//   (0 for post_max_size and -1 for memory_limit: no limit), max_execution_time in seconds as the host set
//   it and time_limit_lifted (1 when the agent could lift it for itself), php_version, opcache_enabled and
//   opcache_validate_timestamps (0 or 1), and, when `path` is a folder, parts_folder (where its uploads
//   are written first; empty when none can be had) and free_space (bytes free there; empty when PHP does
//   not say). An agent before 1.0.0.34 answers "error: unknown mode get_server_limits".
//
// A root the agent never leaves: with $pellwick_site_root set, every path field of every mode (the upload's
// file name together with its folder) must lie below it once resolved, links followed, else the request is
// answered "error: outside the site root"; "verify_path" names it in "[site root]" (from 1.0.0.38 on).
//
// An agent that can expire: from the time in $pellwick_expires on, every request is answered "error: this
// agent has expired", before the login is looked at; with $pellwick_delete_when_expired '1' the script also
// deletes itself (from 1.0.0.38 on). A time that cannot be read counts as passed.
//
// Guessing the login:
// - After PW_LOGIN_FAILURES failed logins from one address (REMOTE_ADDR, never a forwarded header, which the
//   sender writes) within PW_LOGIN_WINDOW seconds, every request from it is refused for PW_LOGIN_WINDOW
//   seconds with the text of a wrong login (from 1.0.0.38 on). The failures are kept in the file
//   ".pellwick-logins" in the parts folder of the agent's own folder, at most PW_LOGIN_ADDRESSES addresses;
//   a good login clears only its own address, and a request without a password is refused but not counted.

// ---- Settings: the program fills in the login when it saves or copies this script. ----
$pellwick_version = '1.0.0.38';
$pellwick_login_username = '';
$pellwick_login_password = '';
// From this time on ("YYYY-MM-DD HH:MM:SS", UTC) every request is refused; empty: never.
$pellwick_expires = '';
// '1': once expired, the script deletes itself at the next request.
$pellwick_delete_when_expired = '';
// The site's root: no path of any request may lead out of it (links followed); empty: any path.
$pellwick_site_root = '';
// ---- End of settings. ----

// The host's own time limit, read before the agent lifts it, for "get_server_limits".
$pw_host_time_limit = ini_get('max_execution_time');
// Many hosts disable set_time_limit, ini_set or chmod (disable_functions), and PHP 8 stops with a fatal
// error at the call of a disabled function; the agent works without them.
if (function_exists('set_time_limit')) {
    @set_time_limit(0);
}
// The output buffers below this level belong to the server's own configuration.
$pw_output_level = ob_get_level();
ob_start();
error_reporting(1023);
if (function_exists('ini_set')) {
    ini_set('display_errors', '1');
    // The program reads the reply as plain text; PHP would otherwise append its own charset.
    ini_set('default_charset', '');
}

function pw_strip_slashes_deep($value)
{
    return is_array($value) ? array_map('pw_strip_slashes_deep', $value) : stripslashes($value);
}

if (function_exists('get_magic_quotes_gpc') && @get_magic_quotes_gpc()) {
    $_GET = pw_strip_slashes_deep($_GET);
    $_POST = pw_strip_slashes_deep($_POST);
    $_COOKIE = pw_strip_slashes_deep($_COOKIE);
}

// Query, form and cookie values alike; a missing field reads as empty text.
function pw_field($name)
{
    foreach (array($_POST, $_GET, $_COOKIE) as $source) {
        if (isset($source[$name]) && !is_array($source[$name])) {
            return (string)$source[$name];
        }
    }
    return '';
}

// Only the posted form: query strings and cookies end up in access logs and proxies.
function pw_post_field($name)
{
    return isset($_POST[$name]) && !is_array($_POST[$name]) ? (string)$_POST[$name] : '';
}

// Everything printed so far, also into buffers opened after the agent's own.
function pw_take_output()
{
    global $pw_output_level;
    $text = '';
    while (ob_get_level() > $pw_output_level) {
        $text = ob_get_clean() . $text;
    }
    return $text;
}

// Sends what was printed so far as it is and ends the request (errors, chunk waits, conflicts).
function pw_stop()
{
    $text = pw_take_output();
    if (!headers_sent()) {
        header('Content-Length: ' . strlen($text));
    }
    echo $text;
    exit;
}

function pw_fail($message)
{
    echo $message;
    pw_stop();
}

// Call before a file-system call whose warning is silenced, so pw_reason names that call's failure.
function pw_clear_reason()
{
    if (function_exists('error_clear_last')) {
        error_clear_last();
    }
}

// Why the last silenced call failed, in PHP's words.
function pw_reason()
{
    $error = error_get_last();
    return $error === null ? 'unknown reason' : $error['message'];
}

// Only file-system paths: a stream wrapper would make the agent fetch or unpack things that are not the
// site's files. PHP takes a path for one when it starts with a scheme of two or more characters and "://"
// ("http://", "phar://", "compress.zlib://"), or with "data:"; any other "word:" is part of a name
// ("error: notes.txt"), and a single letter before ":" is a drive.
function pw_check_path($path)
{
    if (preg_match('~^([A-Za-z0-9+.\-]{2,}://|data:)~i', $path)) {
        pw_fail('error: not a file path: ' . $path);
    }
    return $path;
}

// A path field, refused when it leads out of the site root. The upload's file name is relative to its
// folder and checked together with it (and pw_upload_final_file checks the file it writes).
function pw_path_field($name)
{
    $path = pw_check_path(pw_field($name));
    global $mode;
    $withFolder = $name === 'filename' && ($mode === 'file_upload' || $mode === 'file_drop_part');
    if ($withFolder) {
        pw_in_site_root(pw_with_one_slash(pw_check_path(pw_field('savepath'))) . $path);
        return $path;
    }
    return pw_in_site_root($path);
}

// The real path the path names, links followed, for a file or folder that may not exist yet: the longest
// part that exists resolved, the rest added; false when that rest goes up with "..".
function pw_resolved_path($path)
{
    $path = str_replace('\\', '/', $path);
    $absolute = $path !== '' && ($path[0] === '/' || (strlen($path) > 1 && $path[1] === ':'));
    $parts = explode('/', $absolute ? $path : pw_working_dir() . '/' . $path);
    $rest = array();
    while (($real = pw_real_path(implode('/', $parts) === '' ? '/' : implode('/', $parts))) === false) {
        if (count($parts) <= 1) {
            return false;
        }
        array_unshift($rest, array_pop($parts));
    }
    foreach ($rest as $part) {
        if ($part === '..') {
            return false;
        }
        if ($part !== '' && $part !== '.') {
            $real .= '/' . $part;
        }
    }
    return $real;
}

// The path when the site root holds it (or the settings name no root), else the request fails.
function pw_in_site_root($path)
{
    global $pellwick_site_root;
    if ($pellwick_site_root === '' || $path === '') {
        return $path;
    }
    $root = pw_resolved_path($pellwick_site_root);
    $resolved = pw_resolved_path($path);
    if ($root === false || $resolved === false || !pw_inside($resolved, $root)) {
        pw_fail('error: outside the site root');
    }
    return $path;
}

function pw_with_one_slash($path)
{
    return rtrim($path, '/') . '/';
}

function pw_working_dir()
{
    return str_replace('\\', '/', getcwd());
}

// Absolute paths stay; others are taken from the agent's folder part by part, each ".." part going one
// folder up (a ".." inside a name such as "my..old" is just part of the name).
function pw_resolve_folder($path)
{
    if ($path !== '' && ($path[0] === '/' || (strlen($path) > 1 && $path[1] === ':'))) {
        return pw_with_one_slash($path);
    }
    $parts = explode('/', rtrim(pw_working_dir(), '/'));
    foreach (explode('/', str_replace('\\', '/', $path)) as $part) {
        if ($part === '' || $part === '.') {
            continue;
        }
        if ($part === '..') {
            if (count($parts) > 1) {
                array_pop($parts);
            }
            continue;
        }
        $parts[] = $part;
    }
    return pw_with_one_slash(implode('/', $parts));
}

function pw_file_stat($path)
{
    clearstatcache();
    if (!file_exists($path)) {
        return '';
    }
    return $path . '|' . filesize($path) . '|' . date('Y-m-d H:i:s', filemtime($path));
}

// The real path with "/" separators and no trailing "/" (the root itself is ""); false when it is missing.
function pw_real_path($path)
{
    $real = realpath($path);
    return $real === false ? false : rtrim(str_replace('\\', '/', $real), '/');
}

// Both real paths as pw_real_path gives them.
function pw_inside($path, $folder)
{
    return $folder === '' || $path === $folder || strncmp($path, $folder . '/', strlen($folder) + 1) === 0;
}

function isort_callback($a, $b)
{
    $a = strtolower($a);
    $b = strtolower($b);
    if ($a === $b) {
        return 0;
    }
    return $a > $b ? 1 : -1;
}

function pw_open_dir($dir)
{
    return @opendir($dir === '' ? '/' : $dir);
}

// The folders of version control and of the program itself, which no listing shows ("." and ".." are no
// names). Every other name that begins with ".", such as .htaccess and .well-known, is listed.
function pw_never_listed($name)
{
    return $name === '' || $name === '.' || $name === '..'
        || in_array($name, array('.git', '.svn', '.hg', '.pellwick-parts'), true)
        || strncmp($name, '.pellwick-parts-', 16) === 0;
}

// The names that snapshots leave out, and with them the program's own side of a comparison, which holds the
// same rule: also "--" names and two image folders of old sites.
function pw_left_out_name($name)
{
    return pw_never_listed($name) || substr($name, 0, 2) === '--'
        || strpos($name, 'uploaded_images') !== false || strpos($name, 'jpg_icons') !== false;
}

// One walk of a listing or snapshot: the real folders entered so far and the names it had to leave out.
function pw_new_walk($dir)
{
    $root = pw_real_path($dir === '' ? '/' : $dir);
    return array('root' => $root, 'entered' => array($root => true), 'unlisted' => array(),
        'unreadable' => array());
}

// Folder links can loop (a link to ".." makes the tree endless): each real folder is entered once, and
// never one that holds the walk's root.
function pw_enter_folder(&$walk, $path)
{
    $real = pw_real_path($path);
    if ($real === false || isset($walk['entered'][$real]) || pw_inside($walk['root'], $real)) {
        return false;
    }
    $walk['entered'][$real] = true;
    return true;
}

// The files of a folder in file-system order and its sub-folders sorted; false when it cannot be opened,
// which is noted in the walk. Names with a line break or "|" would forge entries, so they are left out and
// noted in the walk.
function pw_read_folder($dir, $skipped, &$walk)
{
    $handle = pw_open_dir($dir);
    if (!$handle) {
        $walk['unreadable'][] = $dir . '/';
        return false;
    }
    $files = array();
    $folders = array();
    while (($name = readdir($handle)) !== false) {
        if ($skipped($name)) {
            continue;
        }
        $path = $dir . '/' . $name;
        if (strpbrk($name, "\r\n|") !== false) {
            $walk['unlisted'][] = $path;
        } elseif (is_dir($path)) {
            $folders[] = $name;
        } elseif (strpos($path, '?') === false) {
            $files[] = $name;
        }
    }
    closedir($handle);
    usort($folders, 'isort_callback');
    return array($files, $folders);
}

function pw_walk_listing($dir, &$walk)
{
    $dir = rtrim(str_replace('\\', '/', $dir), '/');
    $entries = pw_read_folder($dir, 'pw_never_listed', $walk);
    if ($entries === false) {
        return;
    }
    foreach ($entries[0] as $name) {
        echo pw_file_stat($dir . '/' . $name) . "\r\n";
    }
    foreach ($entries[1] as $folder) {
        if (pw_enter_folder($walk, $dir . '/' . $folder)) {
            pw_walk_listing($dir . '/' . $folder, $walk);
        }
    }
}

// As pw_read_folder with the snapshot's names left out, but one stat per entry tells the folders and gives
// each file's size and time: the stat calls are most of a snapshot's time. A file whose stat fails is left
// out, as one that is gone.
function pw_read_snapshot_folder($dir, &$walk)
{
    $handle = pw_open_dir($dir);
    if (!$handle) {
        $walk['unreadable'][] = $dir . '/';
        return false;
    }
    $files = array();
    $folders = array();
    while (($name = readdir($handle)) !== false) {
        if (pw_left_out_name($name)) {
            continue;
        }
        $path = $dir . '/' . $name;
        if (strpbrk($name, "\r\n|") !== false) {
            $walk['unlisted'][] = $path;
            continue;
        }
        $stat = @stat($path);
        if ($stat === false) {
            continue;
        }
        if (($stat['mode'] & 0170000) === 0040000) {
            $folders[] = $name;
        } elseif (strpos($path, '?') === false) {
            $files[] = array($name, $stat['size'], $stat['mtime']);
        }
    }
    closedir($handle);
    usort($folders, 'isort_callback');
    return array($files, $folders);
}

function pw_walk_snapshot($dir, $offsetSeconds, &$walk)
{
    $dir = rtrim(str_replace('\\', '/', $dir), '/');
    echo '|' . $dir . "/\r\n";
    $entries = pw_read_snapshot_folder($dir, $walk);
    if ($entries === false) {
        return;
    }
    echo pw_snapshot_file_lines($entries[0], $offsetSeconds);
    foreach ($entries[1] as $folder) {
        if (pw_enter_folder($walk, $dir . '/' . $folder)) {
            pw_walk_snapshot($dir . '/' . $folder, $offsetSeconds, $walk);
        }
    }
}

// A folder's file lines, built at once: one echo per folder instead of one per file.
function pw_snapshot_file_lines($files, $offsetSeconds)
{
    $lines = '';
    foreach ($files as $file) {
        $time = date('Y-m-d H:i:s', $file[2] - $offsetSeconds);
        $lines .= $file[0] . '|' . $file[1] . '|' . $time . '|' . $time . "|0\r\n";
    }
    return $lines;
}

// Text of a streamed snapshot waits until this much is gathered, then goes out compressed and flushed.
define('PW_STREAM_PIECE', 65536);

// Compresses what is gathered (all of it with $last) and sends it on at once.
function pw_stream_out(&$stream, $text, $last = false)
{
    $stream['text'] .= $text;
    if (!$last && strlen($stream['text']) < PW_STREAM_PIECE) {
        return;
    }
    echo deflate_add($stream['zip'], $stream['text'], $last ? ZLIB_FINISH : ZLIB_SYNC_FLUSH);
    $stream['text'] = '';
    if (ob_get_level() > 0) {
        @ob_flush();
    }
    flush();
}

function pw_stream_walk($dir, &$walk, &$stream)
{
    $dir = rtrim(str_replace('\\', '/', $dir), '/');
    $entries = pw_read_snapshot_folder($dir, $walk);
    $stream['entries'] += 1 + ($entries === false ? 0 : count($entries[0]));
    pw_stream_out($stream, '|' . $dir . "/\r\n"
        . ($entries === false ? '' : pw_snapshot_file_lines($entries[0], $stream['offset'])));
    if ($entries === false) {
        return;
    }
    foreach ($entries[1] as $folder) {
        if (pw_enter_folder($walk, $dir . '/' . $folder)) {
            pw_stream_walk($dir . '/' . $folder, $walk, $stream);
        }
    }
}

// The snapshot sent while it is walked, so the agent's memory does not grow with the tree (from 1.0.0.37 on,
// when the program asks with snapshot_stream=1). "[snapshot form]" tells the program before the snapshot that
// an end line will follow it: a reply cut off by a time limit, a fatal error or a dropped connection lacks
// "[snapshot end]" and its count of entries (folder and file lines), so it is never taken for a whole one.
// The names the walk left out follow the end line, as they are known only then.
function pw_stream_snapshot($path, $offsetSeconds)
{
    global $pw_stream;
    $head = pw_take_output() . "[snapshot form]\r\nstreamed\r\n[snapshot]\r\n|files.v2|\r\n";
    header('Content-Encoding: gzip');
    echo "\x1f\x8b\x08\x00\x00\x00\x00\x00";
    $pw_stream = array('zip' => deflate_init(ZLIB_ENCODING_DEFLATE, array('level' => 1)), 'text' => '',
        'entries' => 0, 'offset' => $offsetSeconds);
    $stream = &$pw_stream;
    // PHP's own message of a fatal error would break the compressed stream; it goes into it instead.
    if (function_exists('ini_set')) {
        ini_set('display_errors', '0');
    }
    register_shutdown_function('pw_stream_cut_off');
    pw_stream_out($stream, $head);
    $walk = pw_new_walk(rtrim(str_replace('\\', '/', $path), '/'));
    pw_stream_walk($path, $walk, $stream);
    $tail = "[snapshot end]\r\n" . $stream['entries'] . " entries\r\n[peak memory]\r\n"
        . memory_get_peak_usage() . "\r\n";
    foreach (array('unlisted' => 'unlisted names', 'unreadable' => 'unreadable folders') as $key => $section) {
        if (count($walk[$key]) > 0) {
            $tail .= '[' . $section . "]\r\n";
            foreach ($walk[$key] as $name) {
                $tail .= str_replace(array("\r", "\n"), array('\\r', '\\n'), $name) . "\r\n";
            }
        }
    }
    pw_stream_out($stream, $tail, true);
    $stream = null;
    exit;
}

// A walk ended by a fatal error (the memory or time limit) tells the program why, in place of the end line.
function pw_stream_cut_off()
{
    global $pw_stream;
    if ($pw_stream === null) {
        return;
    }
    $error = error_get_last();
    $reason = $error === null ? 'the agent stopped' : str_replace(array("\r", "\n"), ' ', $error['message']);
    echo deflate_add($pw_stream['zip'], $pw_stream['text'] . "[snapshot cut off]\r\n" . $reason . "\r\n",
        ZLIB_FINISH);
    flush();
}

// Puts what the walk left out in sections before its output, which starts at $start in the output buffer
// (the program keeps everything after "[snapshot]" as the snapshot, so nothing may follow it): the names it
// could not list and the folders it could not open.
function pw_note_unlisted($start, $walk)
{
    if (count($walk['unlisted']) === 0 && count($walk['unreadable']) === 0) {
        return;
    }
    $text = ob_get_contents();
    ob_clean();
    echo substr($text, 0, $start);
    foreach (array('unlisted' => 'unlisted names', 'unreadable' => 'unreadable folders') as $key => $section) {
        if (count($walk[$key]) === 0) {
            continue;
        }
        echo '[' . $section . "]\r\n";
        foreach ($walk[$key] as $path) {
            echo str_replace(array("\r", "\n"), array('\r', '\n'), $path) . "\r\n";
        }
    }
    echo substr($text, $start);
}

// Creates the save path folder by folder; an absolute path starts at the root.
function pw_create_folders($path)
{
    $path = str_replace('\\', '/', $path);
    if (substr($path, -1) !== '/') {
        $path .= '/';
    }
    $parts = explode('/', $path);
    echo count($parts) . "\n";
    $built = '';
    if ($path[0] === '/') {
        $built = '/';
        array_shift($parts);
    }
    foreach ($parts as $part) {
        if ($part === '') {
            break;
        }
        $built .= $part . '/';
        echo 'notice: creating ' . $built . " \n";
        // A failure shows as the missing save path, which the caller reports.
        if (!file_exists($built) && !@mkdir($built)) {
            break;
        }
    }
}

// The served folders as far as the agent can tell: the document root, the folder that the script's URL
// path starts from, and the agent's own folder.
function pw_served_roots()
{
    $candidates = array(dirname(__FILE__));
    if (isset($_SERVER['DOCUMENT_ROOT'])) {
        $candidates[] = $_SERVER['DOCUMENT_ROOT'];
    }
    if (isset($_SERVER['SCRIPT_FILENAME'], $_SERVER['SCRIPT_NAME'])) {
        $file = str_replace('\\', '/', $_SERVER['SCRIPT_FILENAME']);
        $name = $_SERVER['SCRIPT_NAME'];
        if ($name !== '' && substr($file, -strlen($name)) === $name) {
            $candidates[] = substr($file, 0, strlen($file) - strlen($name));
        }
    }
    $roots = array();
    foreach ($candidates as $candidate) {
        if ($candidate !== '' && ($real = pw_real_path($candidate)) !== false) {
            $roots[] = $real;
        }
    }
    return array_unique($roots);
}

function pw_served($folder, $roots)
{
    foreach ($roots as $root) {
        if (pw_inside($folder, $root)) {
            return true;
        }
    }
    return false;
}

// The nearest folder above $folder (or $folder itself) that no served root holds; false when none is.
function pw_unserved_home($folder, $roots)
{
    $home = $folder;
    do {
        $moved = false;
        foreach ($roots as $root) {
            if ($home !== '' && pw_inside($home, $root)) {
                $cut = strrpos($root, '/');
                $home = $cut === false ? '' : substr($root, 0, $cut);
                $moved = true;
            }
        }
    } while ($moved && $home !== '');
    return pw_served($home, $roots) ? false : $home;
}

// The folder for part files inside the web root, where no folder outside it can be had: its name holds a
// part made from the agent's password, so nobody without the login can guess it, every request finds the
// same folder without storing its name, and the agent's own folder need not be writable.
function pw_hidden_parts_name()
{
    global $pellwick_login_username, $pellwick_login_password;
    return '.pellwick-parts-' . substr(hash('sha256', "parts\0" . $pellwick_login_username . "\0"
        . $pellwick_login_password), 0, 20);
}

// Keeps the web server from serving the hidden parts folder where it can: Apache reads the .htaccess, the
// empty index.html stops a folder listing. The part names never end in ".php", so no server runs them.
function pw_protect_parts_folder($parts)
{
    if (!file_exists($parts . '/.htaccess')) {
        @file_put_contents($parts . '/.htaccess', "Require all denied\nDeny from all\n");
    }
    if (!file_exists($parts . '/index.html')) {
        @file_put_contents($parts . '/index.html', '');
    }
}

// The served root that holds $folder; false when none does.
function pw_serving_root($folder, $roots)
{
    foreach ($roots as $root) {
        if (pw_inside($folder, $root)) {
            return $root;
        }
    }
    return false;
}

// Where a file that will be renamed to a file in $finalFolder is written first, and why there: never in
// the web space when that can be helped (a half-written "config.php" must not be readable, nor run), and on
// the same file system, so that the rename is one atomic step. In this order: ".pellwick-parts" in the
// nearest folder above $finalFolder that no served root holds; in the request's temp folder; in PHP's upload
// temporary folder (both when outside the web space); else the hidden folder of pw_hidden_parts_name in the
// served root. Their names are left out, so listings and snapshots skip them. Without $create, only a
// folder the upload could have used is looked for, and false is the answer when there is none. The answer
// is array(folder ending in "/", reason), or the text of the problem when no folder can be had.
function pw_part_folder_choice($finalFolder, $tempFolder, $create = true)
{
    $folder = pw_real_path($finalFolder);
    if ($folder === false) {
        if (!$create) {
            return false;
        }
        pw_fail('error: folder not found ' . $finalFolder);
    }
    $roots = pw_served_roots();
    $candidates = array();
    $home = pw_unserved_home($folder, $roots);
    if ($home !== false) {
        $candidates[] = array($home . '/.pellwick-parts', 'outside the web root');
    }
    $fallback = ' (no folder outside the web root above the site could be written)';
    $temp = pw_real_path($tempFolder);
    if ($temp !== false && !pw_served($temp, $roots)) {
        $candidates[] = array($temp . '/.pellwick-parts', 'in the temp folder of the project' . $fallback);
    }
    $uploadTemp = ini_get('upload_tmp_dir');
    $uploadTemp = pw_real_path($uploadTemp !== false && $uploadTemp !== '' ? $uploadTemp : sys_get_temp_dir());
    if ($uploadTemp !== false && !pw_served($uploadTemp, $roots)) {
        $candidates[] = array($uploadTemp . '/.pellwick-parts', 'in the upload temporary folder of PHP' . $fallback);
    }
    $servingRoot = pw_serving_root($folder, $roots);
    if ($servingRoot !== false) {
        $candidates[] = array($servingRoot . '/' . pw_hidden_parts_name(), 'in a hidden folder inside the web'
            . ' root, as no folder outside it on the file system of the site could be written; Apache denies it'
            . ' through its .htaccess, a server that ignores .htaccess (such as nginx) serves its files unless'
            . ' configured to deny hidden folders, but their names are not guessable and never run as PHP');
    }
    $folderStat = @stat($folder);
    $problem = 'no folder outside the web root above ' . $folder . ' for the part files';
    foreach ($candidates as $index => $candidate) {
        $parts = $candidate[0];
        clearstatcache();
        if (!$create && !is_dir($parts)) {
            continue;
        }
        pw_clear_reason();
        if (!is_dir($parts) && !@mkdir($parts, 0700) && !is_dir($parts)) {
            $failure = 'could not create the folder for part files ' . $parts . ': ' . pw_reason();
        } else {
            $partsStat = @stat($parts);
            if ($partsStat !== false && $folderStat !== false && $partsStat['dev'] === $folderStat['dev']) {
                if ($create && $servingRoot !== false && $parts === $servingRoot . '/' . pw_hidden_parts_name()) {
                    pw_protect_parts_folder($parts);
                }
                return array($parts . '/', $candidate[1]);
            }
            $failure = 'the folder for part files ' . $parts . ' is not on the file system of ' . $folder;
        }
        if ($index === 0) {
            $problem = $failure;
        }
    }
    if (!$create) {
        return false;
    }
    return 'error: ' . $problem . ' (uploads are written there first, outside the web root and on the file'
        . ' system of the site, so they can be put in place in one step; create that folder writable for the'
        . ' web server, or set a temp folder that is)';
}

function pw_part_folder($finalFolder, $tempFolder, $create = true)
{
    $choice = pw_part_folder_choice($finalFolder, $tempFolder, $create);
    if (is_string($choice)) {
        pw_fail($choice);
    }
    return $choice === false ? false : $choice[0];
}

// Part names come from the target's real path and the upload's id: unique per target and upload, and free
// of its extension. Without an id (a program before 1.0.0.32) the name is the one such programs expect.
function pw_part_name($finalFile)
{
    $target = pw_real_path(dirname($finalFile)) . '/' . basename($finalFile);
    $uploadId = pw_field('upload_id');
    return sha1($uploadId === '' ? $target : $target . "\0" . $uploadId);
}

// A part file whose marker is missing belongs to another version of the local file: its markers go too.
function pw_remove_stale_markers($partFile)
{
    $folder = dirname($partFile);
    $prefix = basename($partFile) . '_';
    $names = @scandir($folder);
    if ($names === false) {
        return;
    }
    foreach ($names as $name) {
        if (strncmp($name, $prefix, strlen($prefix)) === 0) {
            // A marker that stays only makes the next upload of that version keep its part file.
            @unlink($folder . '/' . $name);
        }
    }
}

// Parts that nobody finishes nor drops (the program was killed, the line broke for good) would stay for ever.
define('PW_PART_MAX_AGE', 86400);

function pw_older_than_a_day($path)
{
    $time = @filemtime($path);
    return $time !== false && $time < time() - PW_PART_MAX_AGE;
}

// Removes what the agent wrote in the parts folder $folder and left untouched for a day: parts, their
// markers (only with their part: a marker keeps its age while its part grows) and unfinished whole files.
// Names the agent does not make are left alone.
function pw_remove_old_parts($folder)
{
    $names = @scandir($folder);
    if ($names === false) {
        return;
    }
    clearstatcache();
    foreach ($names as $name) {
        $path = $folder . $name;
        if (!is_file($path) || is_link($path) || !pw_older_than_a_day($path)) {
            continue;
        }
        if (preg_match('/^[0-9a-f]{40}\.part_/', $name)) {
            $part = $folder . substr($name, 0, 45);
            if (file_exists($part) && !pw_older_than_a_day($part)) {
                continue;
            }
        } elseif (!preg_match('/^[0-9a-f]{40}(\.part|\.[0-9a-f]{16}\.tmp)$/', $name)) {
            continue;
        }
        // One that cannot go now is tried again with the next new part.
        @unlink($path);
    }
}

// Ends an upload that will not be finished: its part file and markers go. Prints the removed part's path.
function pw_drop_part($finalFile, $tempFolder)
{
    echo "[dropped part]\r\n";
    $folder = pw_part_folder(dirname($finalFile), $tempFolder, false);
    if ($folder === false) {
        return;
    }
    $partFile = $folder . pw_part_name($finalFile) . '.part';
    clearstatcache();
    if (file_exists($partFile)) {
        pw_clear_reason();
        if (!@unlink($partFile)) {
            pw_fail('error: could not delete the part file ' . $partFile . ': ' . pw_reason());
        }
        echo $partFile . "\r\n";
    }
    pw_remove_stale_markers($partFile);
}

// Drops the part and its markers after a failed write: on a full disk they would only keep it full, and the
// upload starts again from its first chunk.
function pw_fail_part($partFile, $message)
{
    @unlink($partFile);
    pw_remove_stale_markers($partFile);
    pw_fail($message . ' (the part file was removed)');
}

// Appends the bytes to the part file; a failed write removes it.
function pw_append($path, $bytes)
{
    clearstatcache();
    $before = file_exists($path) ? filesize($path) : 0;
    pw_clear_reason();
    $handle = @fopen($path, 'ab');
    if (!$handle) {
        pw_fail_part($path, 'error: permission denied, file: ' . $path . ': ' . pw_reason());
    }
    $written = @fwrite($handle, $bytes);
    $reason = $written === strlen($bytes) ? '' : pw_reason();
    if (!@fclose($handle) && $reason === '') {
        $reason = pw_reason();
    }
    clearstatcache();
    if ($reason === '' && filesize($path) !== $before + strlen($bytes)) {
        $reason = 'the part file holds ' . filesize($path) . ' bytes instead of '
            . ($before + strlen($bytes));
    }
    if ($reason !== '') {
        pw_fail_part($path, 'error: could not write the part file ' . $path . ': ' . $reason);
    }
}

// True when the part file ends with these bytes: the chunk before, sent again after its reply was lost.
function pw_part_ends_with($path, $bytes)
{
    $handle = @fopen($path, 'rb');
    if (!$handle) {
        return false;
    }
    $same = fseek($handle, -strlen($bytes), SEEK_END) === 0 && stream_get_contents($handle) === $bytes;
    fclose($handle);
    return $same;
}

// Writes the bytes to a new file of a unique name in $folder; its path, after a full write only.
function pw_write_new_file($folder, $stem, $bytes)
{
    for ($attempt = 0; $attempt < 5; ++$attempt) {
        $path = $folder . $stem . '.' . bin2hex(random_bytes(8)) . '.tmp';
        pw_clear_reason();
        $handle = @fopen($path, 'xb');
        if ($handle) {
            break;
        }
    }
    if (!$handle) {
        pw_fail('error: permission denied, file: ' . $path . ': ' . pw_reason());
    }
    $written = @fwrite($handle, $bytes);
    $reason = $written === strlen($bytes) ? '' : pw_reason();
    if (!@fclose($handle) && $reason === '') {
        $reason = pw_reason();
    }
    clearstatcache();
    if ($reason === '' && filesize($path) !== strlen($bytes)) {
        $reason = 'the file holds ' . filesize($path) . ' bytes instead of ' . strlen($bytes);
    }
    if ($reason !== '') {
        @unlink($path);
        pw_fail('error: could not write the file ' . $path . ': ' . $reason);
    }
    return $path;
}

// Drops OPcache's compiled copy of the file, which a host that does not check file times would run until its
// restart. Any file, not only ".php" ones: a site includes code from other names too. Hosts may disable it.
function pw_forget_compiled($path)
{
    if (function_exists('opcache_invalidate')) {
        @opcache_invalidate($path, true);
    }
}

// Puts a fully written file in place with one rename; the file it replaces keeps its access rights.
function pw_put_in_place($source, $target)
{
    clearstatcache();
    if (file_exists($target)) {
        // Without them the new file would carry the default rights, e.g. a private config made readable.
        if (function_exists('chmod')) {
            @chmod($source, fileperms($target) & 0777);
        }
    }
    pw_clear_reason();
    if (!@rename($source, $target)) {
        $reason = pw_reason();
        @unlink($source);
        pw_fail('error: could not put the file in place as ' . $target . ': ' . $reason);
    }
}

function pw_ftp_hand_over($ftp, $source, $destination)
{
    echo 'ftp transfer: ' . $source . ' -> ' . $destination . "\r\n";
    if (!function_exists('ftp_connect')) {
        pw_fail('error: the ftp extension of php is not available on this server');
    }
    $port = (int)$ftp['port'] > 0 ? (int)$ftp['port'] : 21;
    $connection = @ftp_connect($ftp['server'], $port);
    if (!$connection) {
        pw_fail('error: could not connect to ftp server ' . $ftp['server'] . ':' . $port);
    }
    if (!@ftp_login($connection, $ftp['user_name'], $ftp['user_pass'])) {
        ftp_close($connection);
        pw_fail('error: ftp login failed for user ' . $ftp['user_name']);
    }
    if ($ftp['passive_mode'] !== '' && $ftp['passive_mode'] !== '0') {
        ftp_pasv($connection, true);
    }
    if (@ftp_put($connection, $destination, $source, FTP_BINARY)) {
        echo 'ftp upload OK: ' . $source . ' -> ' . $destination . "\r\n";
    } else {
        echo 'error: ftp upload failed: ' . $source . ' -> ' . $destination . "\r\n";
    }
    ftp_close($connection);
}

// Takes one chunk into the part file of $finalFile; after the last one the part becomes $finalFile.
function pw_store_chunk($finalFile, $bytes, $expectedSize, $localFiletime, $tempFolder)
{
    $partFile = pw_part_folder(dirname($finalFile), $tempFolder) . pw_part_name($finalFile) . '.part';
    $markerFile = $partFile . '_' . str_replace(array(':', ' '), '_', $localFiletime);
    clearstatcache();
    if (!file_exists($markerFile)) {
        pw_clear_reason();
        if (file_exists($partFile) && !@unlink($partFile)) {
            pw_fail('error: could not delete old part file: ' . pw_reason());
        }
        pw_remove_stale_markers($partFile);
        pw_clear_reason();
        if (!@touch($markerFile)) {
            pw_fail('error: could not create the marker file ' . $markerFile . ': ' . pw_reason());
        }
    }
    $from = pw_field('chunk_byte_from');
    if (!preg_match('/^[0-9]+$/', $from) || (int)$from < 1) {
        pw_fail('error: chunk_byte_from is not a byte position: ' . $from);
    }
    $offset = (int)$from - 1;
    clearstatcache();
    pw_clear_reason();
    if ($offset === 0 && file_exists($partFile) && !@unlink($partFile)) {
        pw_fail('error: could not delete leftover part ' . $partFile . ': ' . pw_reason());
    }
    if ($offset === 0) {
        pw_remove_old_parts(dirname($partFile) . '/');
    }
    clearstatcache();
    $held = file_exists($partFile) ? filesize($partFile) : 0;
    if ($offset === $held) {
        pw_append($partFile, $bytes);
    } elseif ($offset + strlen($bytes) === $held && pw_part_ends_with($partFile, $bytes)) {
        echo "msg: chunk already stored\r\n";
    } else {
        pw_fail('error: chunk does not continue the part file (chunk_byte_from ' . $from
            . ', part file size: ' . $held . ')');
    }
    if (pw_field('last_chunk') !== '1') {
        echo "msg: waiting for next chunk\r\n";
        pw_stop();
    }
    clearstatcache();
    $total = filesize($partFile);
    if ($total !== $expectedSize) {
        @unlink($partFile);
        @unlink($markerFile);
        pw_fail('error: lengths do not match (part file size: ' . $total . ' <> local_filesize: '
            . $expectedSize . '), the server file was kept');
    }
    pw_put_in_place($partFile, $finalFile);
    @unlink($markerFile);
}

// Writes $bytes as $finalFile, which stays as it was unless every byte was written.
function pw_store_whole_file($finalFile, $bytes, $expectedSize, $tempFolder)
{
    if (strlen($bytes) !== $expectedSize) {
        pw_fail('error: lengths do not match (content length: ' . strlen($bytes) . ' <> local_filesize: '
            . $expectedSize . '), the server file was kept');
    }
    $folder = pw_part_folder(dirname($finalFile), $tempFolder);
    pw_remove_old_parts($folder);
    pw_put_in_place(pw_write_new_file($folder, pw_part_name($finalFile), $bytes), $finalFile);
}

// Where an upload's bytes end up before the last step: the target, or the file for the FTP hand-over.
function pw_upload_final_file($savePath, $fileName, $tempFolder, $ftpImpersonation)
{
    return pw_in_site_root($ftpImpersonation ? $tempFolder . 'temp_ftp_' . $fileName
        : pw_with_one_slash($savePath) . $fileName);
}

function pw_file_upload($ftpImpersonation, $ftp)
{
    echo "[file upload stats]\r\n";
    $fileName = pw_path_field('filename');
    $savePath = pw_path_field('savepath');
    $contents = pw_field('contents');
    $compressed = pw_field('file_compressed');
    $lastFilestat = pw_field('last_filestat');
    $localFiletime = pw_field('local_filetime');
    $localSystemtime = pw_field('local_systemtime');
    $force = pw_field('force_upload');
    if ($fileName === '') {
        pw_fail('error: no filename');
    }
    if ($savePath === '') {
        pw_fail('error: no save path');
    }
    if ($contents === '') {
        pw_fail('error: no contents');
    }
    if ($force === '') {
        $force = '0';
    }

    $savePath = pw_with_one_slash($savePath);
    $target = $savePath . $fileName;
    echo 'saving as: ' . $target . "\r\n";

    clearstatcache();
    if ($force === '0' && $lastFilestat === '' && file_exists($target)) {
        if ($localFiletime === '') {
            pw_fail('error: no local_filetime');
        }
        if ($localSystemtime === '') {
            pw_fail('error: no local_systemtime');
        }
        $difference = (int)round((time() - strtotime($localSystemtime)) / 3600);
        $localOnServerClock = strtotime($localFiletime) + $difference * 3600;
        $serverTime = filemtime($target);
        if ($serverTime > $localOnServerClock) {
            echo "[custom error]\r\n"
                . "Conflict Detected. Could not upload file. (1)\r\n"
                . "-\r\n"
                . "Details: server filetime is more recent than local filetime (timezone aware)\r\n"
                . "--   \r\n"
                . "Server file time: \r\n"
                . '   ' . date('Y-m-d H:i:s', $serverTime) . "\r\n"
                . 'Local file time: (timezone difference: ' . $difference . ")\r\n"
                . '   ' . date('Y-m-d H:i:s', $localOnServerClock) . '    ' . "\r\n";
            pw_stop();
        }
    }

    $current = pw_file_stat($target);
    if ($force === '0' && $lastFilestat !== '' && $current !== '' && $lastFilestat !== $current) {
        echo "[custom error]\r\n"
            . "Conflict Detected. Could not upload file. (2)\r\n"
            . "-\r\n"
            . "Details: server file has been modified since it was last uploaded\r\n"
            . "--\r\n"
            . "Expected file details:\r\n"
            . '   ' . $lastFilestat . "\r\n"
            . "Current file details:\r\n"
            . '   ' . $current . '    ' . "\r\n";
        pw_stop();
    }

    $bytes = base64_decode($contents);
    if ($compressed === '1') {
        $bytes = @gzuncompress($bytes);
        if ($bytes === false) {
            pw_fail('error: could not decompress contents');
        }
    }
    echo 'content length: ' . strlen($bytes) . "\r\n";
    $expectedSize = pw_field('filesize');
    if (!preg_match('/^[0-9]+$/', $expectedSize)) {
        pw_fail('error: no filesize');
    }

    if (!file_exists($savePath)) {
        pw_create_folders($savePath);
        clearstatcache();
        if (!file_exists($savePath)) {
            pw_fail('error: could not create directrory ' . $savePath
                . " (probably access denied.\r\nPlease create directory manually");
        }
    }

    $before = pw_file_stat($target);
    $chunkMode = pw_field('chunk_mode');
    echo 'chunk_mode=' . $chunkMode . "\r\n";
    $tempFolder = pw_resolve_folder(pw_path_field('path_to_tmp'));
    if (!file_exists($tempFolder)) {
        pw_fail('error: path path_to_tmp does not exist ' . $tempFolder);
    }
    $ftpTempFile = $tempFolder . 'temp_ftp_' . $fileName;
    $finalFile = pw_upload_final_file($savePath, $fileName, $tempFolder, $ftpImpersonation);

    if ($chunkMode === '1') {
        echo "save mode: chunk\r\n";
        pw_store_chunk($finalFile, $bytes, (int)$expectedSize, $localFiletime, $tempFolder);
    } else {
        echo $ftpImpersonation ? "save mode: 'entire' ftp-impersonation\r\n"
            : "save mode: 'entire' direct-local\r\n";
        pw_store_whole_file($finalFile, $bytes, (int)$expectedSize, $tempFolder);
    }

    if ($ftpImpersonation) {
        echo "save mode: ftp-impersonation (2)\r\n";
        clearstatcache();
        if (!file_exists($ftpTempFile)) {
            pw_fail('error: ftp file not found: ' . $ftpTempFile . "\r\nfn = " . $target);
        }
        $ftpFolder = str_ireplace(pw_working_dir(), '', str_replace('../', '/', $savePath));
        if ($ftpFolder === '') {
            $ftpFolder = '/';
        }
        $destination = str_replace('//', '/', str_replace('//', '/',
            $ftp['path_to_docs'] . $ftpFolder . '/' . $fileName));
        pw_ftp_hand_over($ftp, $ftpTempFile, $destination);
    }
    pw_forget_compiled($target);

    clearstatcache();
    echo (file_exists($target) ? '***file_exists ' : '***file NOT found ') . $target . "\r\n";
    $savedSize = (int)@filesize($target);
    echo 'filesize after: ' . $savedSize . "\r\n";
    if ((string)$savedSize !== $expectedSize) {
        echo 'ERROR saving file. lengths do not match (saved size: ' . $savedSize . ' <> local_filesize: '
            . $expectedSize . ") force_reask_stat \r\n";
    } else {
        echo "web saved OK\r\n";
    }

    $after = pw_file_stat($target);
    if ($after === $before) {
        echo 'ERROR previous stat = new stat, stat=' . $after . " force_reask_stat \r\n";
        echo "[remote_fn]\r\n" . $target . "\r\n";
    }
    echo "[file details]\r\n" . pw_file_stat($target) . "\r\n";
}

// The clock probe: a new file of a unique name, so no file of the site is ever touched.
function pw_server_time($folder, $quiet)
{
    for ($attempt = 0; $attempt < 5; ++$attempt) {
        $probe = $folder . 'test_timezone_' . bin2hex(random_bytes(8)) . '.tmp';
        pw_clear_reason();
        $handle = @fopen($probe, 'xb');
        if ($handle) {
            break;
        }
    }
    if (!$handle) {
        if (!$quiet) {
            echo 'error: could not create the clock probe file ' . $probe . ': ' . pw_reason() . "\r\n";
        }
        return false;
    }
    $written = @fwrite($handle, '.');
    @fclose($handle);
    clearstatcache();
    $time = $written === 1 ? @filemtime($probe) : false;
    pw_clear_reason();
    if (!@unlink($probe)) {
        pw_fail('error: could not delete the clock probe file ' . $probe . ': ' . pw_reason());
    }
    if ($time === false) {
        pw_fail('error: could not write the clock probe file ' . $probe);
    }
    return date('Y-m-d H:i:s', $time);
}

// Names per "get_file_hashes" request: the reply stays small and each request ends in reasonable time.
define('PW_MAX_HASH_NAMES', 1000);

// True for a name that is refused before any look-up; the real path of the others is checked after it.
function pw_refused_hash_name($name)
{
    if ($name === '' || $name[0] === '/' || $name[0] === '\\' || strpbrk($name, "\0\r") !== false
        || (strlen($name) > 1 && $name[1] === ':')) {
        return true;
    }
    foreach (preg_split('#[/\\\\]#', $name) as $part) {
        if ($part === '..') {
            return true;
        }
    }
    return false;
}

// One line per name: its SHA-256, or why there is none. $root is a real path as pw_real_path gives it.
function pw_file_hashes($root, $names)
{
    echo "[file hashes]\r\n";
    foreach ($names as $name) {
        if (pw_refused_hash_name($name)) {
            echo 'refused|' . $name . "\r\n";
            continue;
        }
        $real = pw_real_path($root . '/' . $name);
        if ($real === false || !is_file($real)) {
            echo 'missing|' . $name . "\r\n";
        } elseif (!pw_inside($real, $root)) {
            echo 'refused|' . $name . "\r\n";
        } else {
            $hash = @hash_file('sha256', $real);
            echo ($hash === false ? 'unreadable' : $hash) . '|' . $name . "\r\n";
        }
    }
}

// PHP's size texts: "8M", "512K", "1G" or bytes.
function pw_ini_bytes($value)
{
    $value = trim((string)$value);
    $bytes = (float)$value;
    switch (strtolower(substr($value, -1))) {
        case 'g':
            $bytes *= 1024;
            // no break: each unit is 1024 of the next smaller one
        case 'm':
            $bytes *= 1024;
            // no break
        case 'k':
            $bytes *= 1024;
    }
    return $bytes;
}

// The "[server limits]" section; the free space is that of the parts folder, which is on the file system
// of $folder (pw_part_folder_choice sees to it), or of $folder itself when no parts folder can be had.
function pw_server_limits($folder, $tempFolder)
{
    global $pw_host_time_limit;
    $opcache = function_exists('opcache_invalidate')
        && ini_get(PHP_SAPI === 'cli' ? 'opcache.enable_cli' : 'opcache.enable');
    echo "[server limits]\r\n"
        . 'post_max_size=' . sprintf('%.0f', pw_ini_bytes(ini_get('post_max_size'))) . "\r\n"
        . 'upload_max_filesize=' . sprintf('%.0f', pw_ini_bytes(ini_get('upload_max_filesize'))) . "\r\n"
        . 'memory_limit=' . sprintf('%.0f', pw_ini_bytes(ini_get('memory_limit'))) . "\r\n"
        . 'max_execution_time=' . (int)$pw_host_time_limit . "\r\n"
        . 'time_limit_lifted=' . (ini_get('max_execution_time') === '0' ? '1' : '0') . "\r\n"
        . 'php_version=' . PHP_VERSION . "\r\n"
        . 'opcache_enabled=' . ($opcache ? '1' : '0') . "\r\n"
        . 'opcache_validate_timestamps=' . ($opcache && ini_get('opcache.validate_timestamps') ? '1' : '0')
        . "\r\n";
    if ($folder === '' || !is_dir($folder)) {
        return;
    }
    $choice = pw_part_folder_choice($folder, $tempFolder);
    $parts = is_string($choice) ? '' : $choice[0];
    $free = function_exists('disk_free_space') ? @disk_free_space($parts === '' ? $folder : $parts) : false;
    echo 'parts_folder=' . $parts . "\r\n" . 'free_space=' . ($free === false ? '' : sprintf('%.0f', $free))
        . "\r\n";
}

define('PW_LOGIN_FAILURES', 10);
define('PW_LOGIN_WINDOW', 600);
define('PW_LOGIN_ADDRESSES', 1000);

// The file of failed logins, open and locked, or false where the agent has no parts folder of its own.
// Only a failure creates the folder and the file: where there is none, no failure has been kept.
function pw_open_login_file($create)
{
    $choice = pw_part_folder_choice(dirname(__FILE__), '', $create);
    if (!is_array($choice)) {
        return false;
    }
    $file = $choice[0] . '.pellwick-logins';
    if (!$create && !file_exists($file)) {
        return false;
    }
    $handle = @fopen($file, 'c+');
    if ($handle === false) {
        return false;
    }
    if (!flock($handle, LOCK_EX)) {
        fclose($handle);
        return false;
    }
    return $handle;
}

// One line per address: address "|" locked until "|" the times of its recent failures, "," between them.
// Only what still counts is kept: failures within the window and locks that have not ended.
function pw_read_logins($handle, $now)
{
    $logins = array();
    rewind($handle);
    while (($line = fgets($handle)) !== false) {
        $fields = explode('|', rtrim($line, "\r\n"));
        if (count($fields) !== 3) {
            continue;
        }
        $failures = array();
        foreach ($fields[2] === '' ? array() : explode(',', $fields[2]) as $time) {
            if ((int)$time > $now - PW_LOGIN_WINDOW) {
                $failures[] = (int)$time;
            }
        }
        $lockedUntil = (int)$fields[1] > $now ? (int)$fields[1] : 0;
        if ($lockedUntil > 0 || count($failures) > 0) {
            $logins[$fields[0]] = array($lockedUntil, $failures);
        }
    }
    return $logins;
}

// The latest time an entry tells of: its lock's end or its last failure.
function pw_login_latest($entry)
{
    return count($entry[1]) > 0 ? max($entry[0], $entry[1][count($entry[1]) - 1]) : $entry[0];
}

function pw_latest_login_first($a, $b)
{
    return pw_login_latest($b) - pw_login_latest($a);
}

// The addresses with the latest news are kept when there are more than the file holds.
function pw_write_logins($handle, $logins)
{
    uasort($logins, 'pw_latest_login_first');
    $text = '';
    foreach (array_slice($logins, 0, PW_LOGIN_ADDRESSES, true) as $address => $entry) {
        $text .= $address . '|' . $entry[0] . '|' . implode(',', $entry[1]) . "\n";
    }
    rewind($handle);
    ftruncate($handle, 0);
    fwrite($handle, $text);
    fflush($handle);
}

// Checks the login of this request against the limit of failures of its address; fails the request when
// the address is locked out or the login is wrong. A request without a password (a browser, a probe) is
// refused but is no guess, so it is not counted.
function pw_check_login($loginOk)
{
    $refusal = 'error: login failed: wrong user name or password';
    $address = isset($_SERVER['REMOTE_ADDR']) ? str_replace(array('|', "\r", "\n"), '', $_SERVER['REMOTE_ADDR'])
        : '';
    $guess = !$loginOk && pw_post_field('password') !== '';
    $handle = $address === '' ? false : pw_open_login_file($guess);
    if ($handle === false) {
        if (!$loginOk) {
            pw_fail($refusal);
        }
        return;
    }
    $now = time();
    $logins = pw_read_logins($handle, $now);
    $entry = isset($logins[$address]) ? $logins[$address] : array(0, array());
    $changed = false;
    if ($entry[0] === 0 && $guess) {
        $entry[1][] = $now;
        if (count($entry[1]) >= PW_LOGIN_FAILURES) {
            $entry = array($now + PW_LOGIN_WINDOW, array());
        }
        $logins[$address] = $entry;
        $changed = true;
    } elseif ($entry[0] === 0 && $loginOk && isset($logins[$address])) {
        unset($logins[$address]);
        $changed = true;
    }
    if ($changed) {
        pw_write_logins($handle, $logins);
    }
    flock($handle, LOCK_UN);
    fclose($handle);
    if (!$loginOk || $entry[0] !== 0) {
        pw_fail($refusal);
    }
}

// PHP drops every field of a request larger than post_max_size, which would read as a wrong login.
function pw_request_too_large()
{
    if (!isset($_SERVER['CONTENT_LENGTH']) || count($_POST) > 0) {
        return false;
    }
    $limit = pw_ini_bytes(ini_get('post_max_size'));
    return $limit > 0 && (float)$_SERVER['CONTENT_LENGTH'] > $limit;
}

// ---- The request. ----

$ftpImpersonation = pw_field('ftp_impersonation') === '1';
$ftp = array();
if ($ftpImpersonation) {
    $ftp = array(
        'server' => pw_field('ftp_server'),
        'port' => pw_field('ftp_port'),
        'user_name' => pw_field('ftp_user_name'),
        'user_pass' => pw_field('ftp_user_pass'),
        'passive_mode' => pw_field('ftp_passive_mode'),
        'path_to_docs' => pw_with_one_slash(pw_field('ftp_path_to_docs')),
    );
}

header('Expires: Mon, 26 Jul 1997 05:00:00 GMT');
header('Last-Modified: ' . gmdate('D, d M Y H:i:s') . ' GMT');
header('Cache-Control: no-cache, must-revalidate');
header('Pragma: no-cache');
// Names on the server are UTF-8; without the charset the program would read them as ANSI.
header('Content-Type: text/plain; charset=utf-8');
$mode = pw_field('mode');

echo "[script version]\r\n" . $pellwick_version . "\r\n";

// Before the login: an agent left behind on a server stops answering at all (from 1.0.0.38 on).
if ($pellwick_expires !== '') {
    $expiresAt = strtotime($pellwick_expires . ' UTC');
    if ($expiresAt === false || time() >= $expiresAt) {
        if ($pellwick_delete_when_expired === '1') {
            pw_forget_compiled(__FILE__);
            @unlink(__FILE__);
        }
        pw_fail('error: this agent has expired');
    }
}
if ($pellwick_login_password === '') {
    pw_fail('error: the login of this script is not configured: set its user name and password'
        . ' in the settings at the top of the script');
}
if (pw_request_too_large()) {
    pw_fail('error: the request (' . $_SERVER['CONTENT_LENGTH'] . ' bytes) exceeded the server\'s size limit:'
        . ' post_max_size is ' . ini_get('post_max_size') . ' in the PHP settings of the server');
}
// Both compared in full whatever the first result, in constant time, so timing tells nothing.
$usernameOk = hash_equals($pellwick_login_username, pw_post_field('username'));
$passwordOk = hash_equals($pellwick_login_password, pw_post_field('password'));
pw_check_login($usernameOk && $passwordOk);

switch ($mode) {
    case '':
        break;

    case 'verify_path':
        $folder = pw_resolve_folder(pw_path_field('path1'));
        if (!file_exists($folder)) {
            pw_fail('error: path does not exist: ' . $folder);
        }
        echo "\r\n\r\n[message]\r\nlocation verified: " . $folder . "\r\n";
        // The root no request leaves, for the connection check (from 1.0.0.38 on; none: empty).
        if ($pellwick_site_root !== '') {
            echo "[site root]\r\n" . $pellwick_site_root . "\r\n";
        }
        // Where uploads into the folder write their parts, for the connection check (from 1.0.0.33 on).
        if (pw_field('parts_folder') === '1') {
            $choice = pw_part_folder_choice($folder, pw_resolve_folder(pw_path_field('path_to_tmp')));
            // "none: ", not "error: ": the folder itself was verified.
            echo "[parts folder]\r\n" . (is_string($choice) ? 'none: ' . substr($choice, 7)
                : $choice[0] . "\r\n" . $choice[1]) . "\r\n";
        }
        break;

    case 'get_server_limits':
        $folder = pw_path_field('path');
        pw_server_limits($folder === '' ? '' : pw_resolve_folder($folder),
            pw_resolve_folder(pw_path_field('path_to_tmp')));
        break;

    case 'get_script_rootpath':
        echo "[script_rootpath]\r\n" . pw_working_dir() . "\r\n";
        break;

    case 'get_server_time':
        echo "[server time]\r\n";
        $time = pw_server_time(pw_with_one_slash(pw_working_dir()), true);
        if ($time === false) {
            $time = pw_server_time(pw_resolve_folder(pw_path_field('path_to_tmp')), false);
        }
        if ($time === false) {
            pw_stop();
        }
        echo $time . "\r\n";
        break;

    case 'get_listing':
        $walkStart = ob_get_length();
        echo "[directory listing]\r\n";
        $path = pw_path_field('path');
        if ($path === '') {
            pw_fail('error: no path');
        }
        if (!is_dir($path)) {
            pw_fail('error: directory ' . $path . ' not found');
        }
        $walk = pw_new_walk(rtrim(str_replace('\\', '/', $path), '/'));
        pw_walk_listing($path, $walk);
        pw_note_unlisted($walkStart, $walk);
        break;

    case 'get_snapshot':
        $path = pw_path_field('path');
        $offset = str_replace(',', '.', pw_field('time_offset'));
        $offsetSeconds = $offset === '' ? 0 : (int)round((float)$offset * 3600);
        // A failure before the walk is answered in the old form, which every program reads.
        if ($path !== '' && is_dir($path) && pw_field('snapshot_stream') === '1'
            && pw_field('response_nocompress') !== '1' && function_exists('deflate_init')) {
            pw_stream_snapshot($path, $offsetSeconds);
        }
        $walkStart = ob_get_length();
        echo "[snapshot]\r\n|files.v2|\r\n";
        if ($path === '') {
            pw_fail('error: no path');
        }
        if (!is_dir($path)) {
            pw_fail('error: directory ' . $path . " not found. \r\nroot directory: " . pw_working_dir());
        }
        $walk = pw_new_walk(rtrim(str_replace('\\', '/', $path), '/'));
        pw_walk_snapshot($path, $offsetSeconds, $walk);
        pw_note_unlisted($walkStart, $walk);
        break;

    case 'get_file_stat':
        echo "[file details]\r\n" . pw_file_stat(pw_path_field('filename')) . "\r\n";
        break;

    case 'get_file_hashes':
        $path = pw_path_field('path');
        if ($path === '') {
            pw_fail('error: no path');
        }
        $root = pw_real_path($path);
        if ($root === false || !is_dir($path)) {
            pw_fail('error: directory ' . $path . ' not found');
        }
        $list = str_replace("\r\n", "\n", pw_field('filenames'));
        $names = $list === '' ? array() : explode("\n", $list);
        if (count($names) > PW_MAX_HASH_NAMES) {
            pw_fail('error: too many file names: ' . count($names) . ', at most ' . PW_MAX_HASH_NAMES
                . ' in one request');
        }
        if (!function_exists('hash_file')) {
            pw_fail('error: the hash extension of php is not available on this server');
        }
        pw_file_hashes($root, $names);
        break;

    case 'file_download':
        $fileName = pw_path_field('filename');
        $bytesFrom = (int)pw_field('bytes_from');
        $lastFileStat = pw_field('last_file_stat');
        $chunkSize = pw_field('chunk_size');
        if ($chunkSize === '') {
            pw_fail('error: no chunk_size');
        }
        $current = pw_file_stat($fileName);
        if ($lastFileStat !== '' && $lastFileStat !== $current) {
            pw_fail("error: remote file has been modified while downloading\r\nexpecting stat:" . $lastFileStat
                . "\r\ncurrent stat: " . $current . ' ');
        }
        $bytes = '';
        $handle = fopen($fileName, 'rb');
        if ($handle) {
            fseek($handle, $bytesFrom);
            $wanted = max(0, (int)$chunkSize);
            while (strlen($bytes) < $wanted && !feof($handle)) {
                $piece = fread($handle, $wanted - strlen($bytes));
                if ($piece === false || $piece === '') {
                    break;
                }
                $bytes .= $piece;
            }
            fclose($handle);
        }
        echo "[file_stats]\r\n" . $current . "\r\n[file contents]\r\n" . $bytes;
        break;

    case 'file_delete':
        $fileName = pw_path_field('filename');
        // Before the unlink too: an OPcache before PHP 8.1 forgets only a file it can still find.
        pw_forget_compiled($fileName);
        pw_clear_reason();
        $deleted = @unlink($fileName);
        $reason = $deleted ? '' : pw_reason();
        pw_forget_compiled($fileName);
        if (!$deleted) {
            pw_fail('error: could not delete file ' . $fileName . ': ' . $reason);
        }
        clearstatcache();
        if (file_exists($fileName)) {
            pw_fail('error: could not delete file ' . $fileName);
        }
        break;

    case 'file_rename':
        $fileName = pw_path_field('filename');
        $newFileName = pw_path_field('new_filename');
        clearstatcache();
        if (!file_exists($fileName)) {
            pw_fail('error: file not found ' . $fileName);
        }
        // The same file under another spelling (letter case on a case-blind file system) may be renamed.
        $old = @stat($fileName);
        $new = @stat($newFileName);
        $sameFile = $new !== false && $old['ino'] !== 0 && $old['ino'] === $new['ino']
            && $old['dev'] === $new['dev'];
        if (($new !== false || is_link($newFileName)) && !$sameFile) {
            pw_fail('error: file already exists ' . $newFileName);
        }
        pw_forget_compiled($fileName);
        pw_clear_reason();
        $renamed = @rename($fileName, $newFileName);
        $reason = $renamed ? '' : pw_reason();
        pw_forget_compiled($fileName);
        pw_forget_compiled($newFileName);
        if (!$renamed) {
            pw_fail('error: could not rename file ' . $fileName . ' to ' . $newFileName . ': ' . $reason);
        }
        clearstatcache();
        if (!file_exists($newFileName)) {
            pw_fail('error: could not rename file ' . $fileName . ' to ' . $newFileName);
        }
        break;

    case 'file_upload':
        pw_file_upload($ftpImpersonation, $ftp);
        break;

    case 'file_drop_part':
        $fileName = pw_path_field('filename');
        $savePath = pw_path_field('savepath');
        if ($fileName === '') {
            pw_fail('error: no filename');
        }
        if ($savePath === '') {
            pw_fail('error: no save path');
        }
        $tempFolder = pw_resolve_folder(pw_path_field('path_to_tmp'));
        pw_drop_part(pw_upload_final_file($savePath, $fileName, $tempFolder, $ftpImpersonation), $tempFolder);
        break;

    default:
        pw_fail('error: unknown mode ' . $mode);
}

$text = pw_take_output();
if (pw_field('response_nocompress') === '1') {
    header('Content-Length: ' . strlen($text));
    echo $text;
} else {
    // A snapshot is most of the bytes an agent sends and the default level takes a quarter of its time;
    // the fastest level takes a fifth of that for a quarter more bytes.
    $packed = $mode === 'get_snapshot' ? gzcompress($text, 1) : gzcompress($text);
    header('Content-Encoding: gzip');
    header('Content-Length: ' . (strlen($packed) + 8));
    echo "\x1f\x8b\x08\x00\x00\x00\x00\x00" . $packed;
}
?>
