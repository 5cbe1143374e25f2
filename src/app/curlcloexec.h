#pragma once

#include <curl/curl.h>
#include <fcntl.h>

// For CURLOPT_SOCKOPTFUNCTION: libcurl of this release opens its sockets
// without close-on-exec, and a program the estimate program starts (the fax
// command, the external mail sender, the updater) must inherit none of them.
inline int CurlSocketCloseOnExec(void *, curl_socket_t fd, curlsocktype)
{
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0)
        ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    return CURL_SOCKOPT_OK;
}
