"""A test certificate authority and the server certificates the peers present.

Keys are P-256: they are made in milliseconds, so every start makes fresh ones.
"""
import os
import subprocess

# Host names the certificates carry. None of them is ever resolved: clients
# connect to 127.0.0.1 and send the name through SNI.
NAMES = {
    "default": "localhost",
    "alternate": "alt.localhost",
    "mismatch": "wrong.invalid",
}

CA_CONFIG = """\
[ ca ]
default_ca = test_ca

[ test_ca ]
dir = {folder}
database = $dir/index.txt
new_certs_dir = $dir/issued
certificate = $dir/ca.pem
private_key = $dir/ca.key
rand_serial = yes
unique_subject = no
default_md = sha256
default_days = 825
policy = any_name

[ any_name ]
commonName = supplied

[ server ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = $ENV::QM_SAN
"""

NEW_KEY = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]


def _openssl(*args, env=None):
    result = subprocess.run(["openssl", *args], env=env, timeout=60, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"openssl {args[0]} failed: {result.stderr.strip()}")


def _issue(folder, name, common_name, san, dates):
    key, request = os.path.join(folder, name + ".key"), os.path.join(folder, name + ".csr")
    _openssl("req", *NEW_KEY, "-keyout", key, "-out", request, "-subj", "/CN=" + common_name)
    _openssl("ca", "-batch", "-notext", "-config", os.path.join(folder, "ca.cnf"), "-extensions", "server",
             "-in", request, "-out", os.path.join(folder, name + ".pem"), *dates,
             env=dict(os.environ, QM_SAN=san))


def make(folder):
    """Writes ca.pem and, for each server certificate, <name>.pem and <name>.key."""
    os.makedirs(os.path.join(folder, "issued"))
    with open(os.path.join(folder, "ca.cnf"), "w") as config:
        config.write(CA_CONFIG.format(folder=folder))
    open(os.path.join(folder, "index.txt"), "w").close()
    _openssl("req", "-x509", *NEW_KEY, "-keyout", os.path.join(folder, "ca.key"),
             "-out", os.path.join(folder, "ca.pem"), "-days", "825", "-subj", "/CN=Loopback Test CA",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign")

    localhost = f"DNS:{NAMES['default']},IP:127.0.0.1"
    _issue(folder, "localhost", NAMES["default"], localhost, [])
    _issue(folder, "alternate", NAMES["alternate"], f"DNS:{NAMES['alternate']}", [])
    _issue(folder, "mismatch", NAMES["mismatch"], f"DNS:{NAMES['mismatch']}", [])
    _issue(folder, "expired", NAMES["default"], localhost,
           ["-startdate", "20200101000000Z", "-enddate", "20200201000000Z"])
    # Right names, but signed by nobody the clients trust.
    _openssl("req", "-x509", *NEW_KEY, "-keyout", os.path.join(folder, "untrusted.key"),
             "-out", os.path.join(folder, "untrusted.pem"), "-days", "825", "-subj", "/CN=" + NAMES["default"],
             "-addext", "subjectAltName=" + localhost)
    return os.path.join(folder, "ca.pem")
