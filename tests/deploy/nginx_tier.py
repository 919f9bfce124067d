"""Two lentix-server instances behind nginx (the shipped configuration) and a publisher, all on
127.0.0.1: what the deploy tests that go through nginx start, and stop again."""

import contextlib
import os
import re
import tempfile
import threading
import types

from running import Process, child_environment, free_port, port_open, start_listening, wait_until


# The module the shipped configuration clears reply headers with; Debian's nginx.conf loads it
# through modules-enabled, this test configuration by name.
HEADERS_MORE = "/usr/lib/nginx/modules/ngx_http_headers_more_filter_module.so"


def render_nginx(template, work, port, servers):
    with open(template, encoding="utf-8") as source:
        text = source.read()
    values = {"LISTEN": f"127.0.0.1:{port}", "CACHE_DIR": os.path.join(work, "cache"),
              "SERVER_1": f"127.0.0.1:{servers[0]}", "SERVER_2": f"127.0.0.1:{servers[1]}"}
    text = re.sub(r"@([A-Z_0-9]+)@", lambda m: values[m.group(1)], text)
    temp = os.path.join(work, "temp")
    os.makedirs(temp)
    paths = "".join(f"    {kind}_temp_path {temp}/{kind};\n"
                    for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
    with open(os.path.join(work, "nginx.conf"), "w", encoding="utf-8") as conf:
        conf.write(f"load_module {HEADERS_MORE};\n"
                   f"worker_processes 2;\npid {work}/nginx.pid;\nerror_log {work}/nginx-error.log warn;\n"
                   "events { worker_connections 256; }\n"
                   f"http {{\n    access_log off;\n{paths}{text}}}\n")
    return os.path.join(work, "nginx.conf")


@contextlib.contextmanager
def nginx_tier(server, nginx_template, publisher, server_options, prefix, edit_conf=None):
    """Serves `publisher` (an HTTP server on loopback), starts two instances of the `server`
    program with `server_options` added and nginx in front of them, configured from
    `nginx_template` and then changed by `edit_conf(path)` when given. Yields the work folder
    (`work`), the instances' processes (`instances`) and ports (`ports`), and nginx's port
    (`nginx_port`). On a failure it prints what ended and the last lines of every log; at the end
    it stops them all."""
    with tempfile.TemporaryDirectory(prefix=prefix) as work:
        os.chmod(work, 0o755)  # nginx workers run unprivileged when the test runs as root
        environment = child_environment(work)
        threading.Thread(target=publisher.serve_forever, daemon=True).start()
        processes = []
        try:
            ports = []
            for i in range(2):
                process, port = start_listening(
                    [server, "--listen", "127.0.0.1:0", "--allow-private", "--max-per-address", "0",
                     *server_options],
                    os.path.join(work, f"server-{i}.log"), environment)
                processes.append(process)
                ports.append(port)
            nginx_port = free_port()
            conf = render_nginx(nginx_template, work, nginx_port, ports)
            if edit_conf:
                edit_conf(conf)
            nginx = Process(["nginx", "-p", work, "-e", os.path.join(work, "nginx-error.log"),
                             "-c", conf, "-g", "daemon off;"],
                            os.path.join(work, "nginx.log"), environment)
            processes.append(nginx)
            wait_until(lambda: port_open(nginx_port) or not nginx.running(), 15, "nginx")
            assert nginx.running(), open(os.path.join(work, "nginx-error.log")).read()
            yield types.SimpleNamespace(work=work, instances=processes[:2], ports=ports,
                                        nginx_port=nginx_port)
        except BaseException:
            for process in processes:
                if not process.running():
                    print(f"{process.process.args[0]} ended with {process.process.returncode}")
            for name in sorted(os.listdir(work)):
                if name.endswith(".log"):
                    with open(os.path.join(work, name), errors="replace") as log:
                        print(f"--- {name} (last lines)\n" + "".join(log.readlines()[-15:]))
            raise
        finally:
            for process in reversed(processes):
                process.stop()
            publisher.shutdown()
