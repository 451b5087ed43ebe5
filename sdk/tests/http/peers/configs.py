"""Configuration files of the daemon peers.

Every peer listens on 127.0.0.1 only, and every proxy reaches only 127.0.0.0/8:
its ACL denies other destinations, and its outgoing connections are bound to
127.0.0.1, from where the kernel cannot reach another host at all.
"""

STATUS_CODES = (200, 201, 204, 400, 401, 403, 404, 405, 410, 416, 500, 502, 503, 504)
REDIRECT_CODES = (301, 302, 303, 307, 308)
CHAIN_LENGTH = 5


def _nginx_locations(ports, static):
    """What every nginx server answers besides the static tree:
    /host                 the server name that SNI and Host chose
    /status/<code>        that status, for the codes of STATUS_CODES
    /redirect/<code>      a redirect with that code to /hello.txt
    /redirect/chain/<n>   n redirects (n <= CHAIN_LENGTH) ending at /hello.txt
    /redirect/loop, /redirect/path-only (a Location without scheme and host),
    /redirect/to-https, /redirect/to-http (across schemes), /redirect/to-file
    /chunked/<file>       a static file sent chunked
    /slow/<file>?rate=N   a static file sent at N bytes per second
    """
    lines = ['location = /host { default_type text/plain; return 200 "$server_name\\n"; }']
    lines += [f'location = /status/{code} {{ return {code} "status {code}\\n"; }}' for code in STATUS_CODES]
    lines += [f"location = /redirect/{code} {{ return {code} /hello.txt; }}" for code in REDIRECT_CODES]
    lines.append("location = /redirect/chain/1 { return 302 /hello.txt; }")
    lines += [f"location = /redirect/chain/{n} {{ return 302 /redirect/chain/{n - 1}; }}"
              for n in range(2, CHAIN_LENGTH + 1)]
    lines += [
        "location = /redirect/loop { return 302 /redirect/loop; }",
        "location = /redirect/path-only { absolute_redirect off; return 302 /hello.txt; }",
        f"location = /redirect/to-https {{ return 302 https://localhost:{ports['https']}/hello.txt; }}",
        f"location = /redirect/to-http {{ return 302 http://localhost:{ports['http']}/hello.txt; }}",
        "location = /redirect/to-file { return 302 file:///etc/hostname; }",
        # An active body filter drops the length, so the file goes out chunked.
        f"location /chunked/ {{ alias {static}/; sub_filter_types *; sub_filter 'no-such-text' ''; }}",
        f"location /slow/ {{ alias {static}/; limit_rate $arg_rate; }}",
        "location /precompressed/ { gzip off; gzip_static on; }",
    ]
    return "".join(f"    {line}\n" for line in lines)


def nginx(run, access_log, certs, static, ports, user):
    """The main configuration and the locations that it includes in every server."""
    def server(port, name="localhost", cert=None, default=False):
        lines = [f"listen 127.0.0.1:{port}{' ssl' if cert else ''}{' default_server' if default else ''};",
                 f"server_name {name};"]
        if cert:
            lines += [f"ssl_certificate {certs}/{cert}.pem;", f"ssl_certificate_key {certs}/{cert}.key;"]
        lines.append(f"include {run}/nginx-locations.conf;")
        return "  server {\n" + "".join(f"    {line}\n" for line in lines) + "  }\n"

    servers = [
        server(ports["http"]),
        server(ports["https"], cert="localhost", default=True),
        server(ports["https"], "alt.localhost", cert="alternate"),
        server(ports["https_mismatch"], cert="mismatch"),
        server(ports["https_expired"], cert="expired"),
        server(ports["https_untrusted"], cert="untrusted"),
    ]
    main = f"""daemon off;
master_process on;
worker_processes 1;
{f"user {user};" if user else ""}
pid {run}/nginx.pid;
error_log stderr info;
events {{ worker_connections 256; }}
http {{
  log_format ranged '$remote_addr "$request" $status $body_bytes_sent range="$http_range"';
  access_log {access_log} ranged;
  client_body_temp_path {run}/nginx-body;
  proxy_temp_path {run}/nginx-proxy;
  fastcgi_temp_path {run}/nginx-fastcgi;
  uwsgi_temp_path {run}/nginx-uwsgi;
  scgi_temp_path {run}/nginx-scgi;
  types {{ text/plain txt; text/html html; application/json json; application/octet-stream bin; }}
  default_type application/octet-stream;
  root {static};
  gzip on;
  gzip_min_length 1;
  gzip_http_version 1.0;
  gzip_types text/plain application/json;
  ssl_protocols TLSv1.2 TLSv1.3;
{"".join(servers)}}}
"""
    return main, _nginx_locations(ports, static)


def squid(port, user):
    # Logs go to the standard streams the harness opened: when squid runs as
    # root it works as `user`, who may not reach the build tree.
    return f"""http_port 127.0.0.1:{port}
visible_hostname localhost
dns_nameservers 127.0.0.1
udp_incoming_address 127.0.0.1
udp_outgoing_address 127.0.0.1
tcp_outgoing_address 127.0.0.1
acl from_loopback src 127.0.0.1/32
acl to_loopback dst 127.0.0.0/8
http_access deny !to_loopback
http_access allow from_loopback
http_access deny all
cache deny all
cache_mem 8 MB
icp_port 0
htcp_port 0
pinger_enable off
shutdown_lifetime 0 seconds
max_filedescriptors 1024
pid_filename none
coredump_dir none
cache_log /dev/stderr
access_log stdio:/dev/stdout
cache_store_log none
netdb_filename none
{f"cache_effective_user {user}" if user else ""}
"""


def tinyproxy(port, user, password, filter_file):
    # Without a LogFile tinyproxy logs to its standard output.
    return f"""Port {port}
Listen 127.0.0.1
Bind 127.0.0.1
Allow 127.0.0.1
Timeout 60
MaxClients 64
LogLevel Info
BasicAuth {user} {password}
Filter "{filter_file}"
FilterType ere
FilterDefaultDeny Yes
DisableViaHeader Yes
"""


TINYPROXY_FILTER = "^(localhost|127\\.[0-9]+\\.[0-9]+\\.[0-9]+)$\n"


def dante(port, user):
    return f"""logoutput: stderr
internal: 127.0.0.1 port = {port}
external: 127.0.0.1
clientmethod: none
socksmethod: none
{f"user.privileged: {user}" if user else ""}
{f"user.unprivileged: {user}" if user else ""}
client pass {{
  from: 127.0.0.1/32 to: 0.0.0.0/0
}}
socks pass {{
  from: 127.0.0.1/32 to: 127.0.0.0/8
  command: connect
  log: connect disconnect error
}}
socks block {{
  from: 0.0.0.0/0 to: 0.0.0.0/0
  log: connect error
}}
"""
