<?php
// Pellwick server agent: lists, snapshots, stores, serves, deletes and renames the site's files for the program.

// ---- Settings: the program fills in the login when it saves or copies this script. ----
$pellwick_version = '1.0.0.26';
$pellwick_login_username = '';
$pellwick_login_password = '';
// ---- End of settings. ----

@set_time_limit(0);
ob_start();
error_reporting(1023);
ini_set('display_errors', '1');
// The program reads the reply as plain text; PHP would otherwise append its own charset.
ini_set('default_charset', '');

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

// Sends what was printed so far as it is and ends the request (errors, chunk waits, conflicts).
function pw_stop()
{
    $text = ob_get_clean();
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

// Only file-system paths: a stream wrapper ("http://", "phar://", "data:") would make the agent fetch or
// unpack things that are not the site's files. A single letter before ":" is a drive.
function pw_check_path($path)
{
    if (preg_match('/^[A-Za-z][A-Za-z0-9+.\-]+:/', $path)) {
        pw_fail('error: not a file path: ' . $path);
    }
    return $path;
}

function pw_path_field($name)
{
    return pw_check_path(pw_field($name));
}

function pw_with_one_slash($path)
{
    return rtrim($path, '/') . '/';
}

function pw_working_dir()
{
    return str_replace('\\', '/', getcwd());
}

// Absolute paths stay; others are taken from the agent's folder, each ".." going one folder up.
function pw_resolve_folder($path)
{
    if ($path !== '' && ($path[0] === '/' || (strlen($path) > 1 && $path[1] === ':'))) {
        return pw_with_one_slash($path);
    }
    $base = rtrim(pw_working_dir(), '/');
    $path = rtrim(str_replace('\\', '/', $path), '/');
    while (($pos = strpos($path, '..')) !== false) {
        $cut = strrpos($base, '/');
        $base = $cut === false ? '' : substr($base, 0, $cut);
        $path = substr($path, $pos + 2);
    }
    if (substr($path, 0, 2) === './') {
        $path = substr($path, 2);
    }
    if ($path === '.') {
        $path = '';
    }
    $result = $base . '/' . $path . '/';
    while (strpos($result, '//') !== false) {
        $result = str_replace('//', '/', $result);
    }
    return pw_with_one_slash($result);
}

function pw_file_stat($path)
{
    clearstatcache();
    if (!file_exists($path)) {
        return '';
    }
    return $path . '|' . filesize($path) . '|' . date('Y-m-d H:i:s', filemtime($path));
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

function pw_hidden_name($name)
{
    return $name === '' || $name[0] === '.';
}

function pw_skipped_in_snapshot($name)
{
    return pw_hidden_name($name) || substr($name, 0, 2) === '--'
        || strpos($name, 'uploaded_images') !== false || strpos($name, 'jpg_icons') !== false;
}

// The files of a folder in file-system order and its sub-folders sorted; false when it cannot be opened.
function pw_read_folder($dir, $skipped)
{
    $handle = pw_open_dir($dir);
    if (!$handle) {
        return false;
    }
    $files = array();
    $folders = array();
    while (($name = readdir($handle)) !== false) {
        if ($skipped($name)) {
            continue;
        }
        $path = $dir . '/' . $name;
        if (is_dir($path)) {
            $folders[] = $name;
        } elseif (strpos($path, '?') === false) {
            $files[] = $name;
        }
    }
    closedir($handle);
    usort($folders, 'isort_callback');
    return array($files, $folders);
}

function pw_walk_listing($dir)
{
    $dir = rtrim(str_replace('\\', '/', $dir), '/');
    $entries = pw_read_folder($dir, 'pw_hidden_name');
    if ($entries === false) {
        return;
    }
    foreach ($entries[0] as $name) {
        echo pw_file_stat($dir . '/' . $name) . "\r\n";
    }
    foreach ($entries[1] as $folder) {
        pw_walk_listing($dir . '/' . $folder);
    }
}

function pw_walk_snapshot($dir, $offsetSeconds)
{
    $dir = rtrim(str_replace('\\', '/', $dir), '/');
    echo '|' . $dir . "/\r\n";
    $entries = pw_read_folder($dir, 'pw_skipped_in_snapshot');
    if ($entries === false) {
        return;
    }
    foreach ($entries[0] as $name) {
        $stat = @stat($dir . '/' . $name);
        if ($stat === false) {
            continue;
        }
        $time = date('Y-m-d H:i:s', $stat['mtime'] - $offsetSeconds);
        echo $name . '|' . $stat['size'] . '|' . $time . '|' . $time . "|0\r\n";
    }
    foreach ($entries[1] as $folder) {
        pw_walk_snapshot($dir . '/' . $folder, $offsetSeconds);
    }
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
        if (!file_exists($built)) {
            @mkdir($built);
        }
    }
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
            @unlink($folder . '/' . $name);
        }
    }
}

function pw_write_file($path, $bytes, $errorText)
{
    $handle = @fopen($path, 'wb');
    if (!$handle) {
        pw_fail($errorText);
    }
    fwrite($handle, $bytes);
    fclose($handle);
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
    $ftpTempName = 'temp_ftp_' . $fileName;
    $ftpTempFile = $tempFolder . $ftpTempName;

    if ($chunkMode === '1') {
        echo "save mode: chunk\r\n";
        $finalFile = $ftpImpersonation ? $ftpTempFile : $target;
        $partFile = $finalFile . '.PART';
        $markerFile = $partFile . '_' . str_replace(array(':', ' '), '_', $localFiletime);
        if (!file_exists($markerFile)) {
            if (file_exists($partFile) && !@unlink($partFile)) {
                pw_fail('error: could not delete old part file');
            }
            pw_remove_stale_markers($partFile);
        }
        @touch($markerFile);
        clearstatcache();
        if (pw_field('chunk_byte_from') === '1' && file_exists($partFile) && !@unlink($partFile)) {
            pw_fail('error: could not delete leftover part ' . $partFile);
        }
        $handle = @fopen($partFile, 'ab');
        if (!$handle) {
            pw_fail('error: permission denied, file: ' . $partFile);
        }
        fwrite($handle, $bytes);
        fclose($handle);
        if (pw_field('last_chunk') !== '1') {
            echo "msg: waiting for next chunk\r\n";
            pw_stop();
        }
        rename($partFile, $finalFile);
        @unlink($markerFile);
    } elseif ($ftpImpersonation) {
        echo "save mode: 'entire' ftp-impersonation\r\n";
        pw_write_file($ftpTempFile, $bytes,
            'error: permission denied, file: ' . $tempFolder . ' / ' . $ftpTempName);
    } else {
        echo "save mode: 'entire' direct-local\r\n";
        pw_write_file($target, $bytes, 'error: permission denied, file: ' . $target);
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
        // Lets the web server account see the folder as written before the FTP account takes the file.
        @file_put_contents($target, '.');
        @unlink($target);
        $destination = str_replace('//', '/', str_replace('//', '/',
            $ftp['path_to_docs'] . $ftpFolder . '/' . $fileName));
        pw_ftp_hand_over($ftp, $ftpTempFile, $destination);
    }

    clearstatcache();
    echo (file_exists($target) ? '***file_exists ' : '***file NOT found ') . $target . "\r\n";
    $savedSize = (int)@filesize($target);
    echo 'filesize after: ' . $savedSize . "\r\n";
    $expectedSize = pw_field('filesize');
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

if ($pellwick_login_password === '') {
    pw_fail('error: the login of this script is not configured: set its user name and password'
        . ' in the settings at the top of the script');
}
// Both compared in full whatever the first result, in constant time, so timing tells nothing.
$usernameOk = hash_equals($pellwick_login_username, pw_field('username'));
$passwordOk = hash_equals($pellwick_login_password, pw_field('password'));
if (!$usernameOk || !$passwordOk) {
    pw_fail('error: login failed: wrong user name or password');
}

switch ($mode) {
    case 'verify_path':
        $folder = pw_resolve_folder(pw_path_field('path1'));
        if (!file_exists($folder)) {
            pw_fail('error: path does not exist: ' . $folder);
        }
        echo "\r\n\r\n[message]\r\nlocation verified: " . $folder . "\r\n";
        break;

    case 'get_script_rootpath':
        echo "[script_rootpath]\r\n" . pw_working_dir() . "\r\n";
        break;

    case 'get_server_time':
        echo "[server time]\r\n";
        $probe = getcwd() . '/test_timezone.tmp';
        $handle = @fopen($probe, 'w');
        if (!$handle) {
            $probe = pw_resolve_folder(pw_path_field('path_to_tmp')) . 'test_timezone.tmp';
            $handle = fopen($probe, 'w');
            if (!$handle) {
                pw_stop();
            }
        }
        fwrite($handle, '.');
        fclose($handle);
        clearstatcache();
        echo date('Y-m-d H:i:s', filemtime($probe)) . "\r\n";
        unlink($probe);
        break;

    case 'get_listing':
        echo "[directory listing]\r\n";
        $path = pw_path_field('path');
        if ($path === '') {
            pw_fail('error: no path');
        }
        if (!is_dir($path)) {
            pw_fail('error: directory ' . $path . ' not found');
        }
        pw_walk_listing($path);
        break;

    case 'get_snapshot':
        echo "[snapshot]\r\n|files.v2|\r\n";
        $path = pw_path_field('path');
        if ($path === '') {
            pw_fail('error: no path');
        }
        $offset = str_replace(',', '.', pw_field('time_offset'));
        $offsetSeconds = $offset === '' ? 0 : (int)round((float)$offset * 3600);
        if (!is_dir($path)) {
            pw_fail('error: directory ' . $path . " not found. \r\nroot directory: " . pw_working_dir());
        }
        pw_walk_snapshot($path, $offsetSeconds);
        break;

    case 'get_file_stat':
        echo "[file details]\r\n" . pw_file_stat(pw_path_field('filename')) . "\r\n";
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
        unlink($fileName);
        clearstatcache();
        if (file_exists($fileName)) {
            pw_fail('error: could not delete file ' . $fileName);
        }
        break;

    case 'file_rename':
        $fileName = pw_path_field('filename');
        $newFileName = pw_path_field('new_filename');
        if (!file_exists($fileName)) {
            pw_fail('error: file not found ' . $fileName);
        }
        rename($fileName, $newFileName);
        clearstatcache();
        if (!file_exists($newFileName)) {
            pw_fail('error: could not rename file ' . $fileName . ' to ' . $newFileName);
        }
        break;

    case 'file_upload':
        pw_file_upload($ftpImpersonation, $ftp);
        break;
}

$text = ob_get_clean();
if (pw_field('response_nocompress') === '1') {
    header('Content-Length: ' . strlen($text));
    echo $text;
} else {
    $packed = gzcompress($text);
    header('Content-Encoding: gzip');
    header('Content-Length: ' . (strlen($packed) + 8));
    echo "\x1f\x8b\x08\x00\x00\x00\x00\x00" . $packed;
}
?>
