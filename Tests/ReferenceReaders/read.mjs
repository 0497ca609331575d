// Reads one file the program wrote with its format's reference reader and prints what it finds as one
// JSON line: {"problems": [...]} plus what the reader made of the file. Nothing is fetched: every
// context and schema comes from the folder named by TESSARIN_SCHEMA_DIR.
//
//   node read.mjs c2pa <file> <mime type>   the C2PA reference implementation's report
//   node read.mjs jsonld <file>             JSON-LD expansion: every value must reach an absolute IRI
//   node read.mjs iiif <file>               the IIIF Presentation 3 JSON Schema, then JSON-LD expansion
import * as fs from 'node:fs/promises';
import * as path from 'node:path';

const [command, file, format] = process.argv.slice(2);
const schemaDir = process.env.TESSARIN_SCHEMA_DIR ?? '';

// The published contexts by their addresses (http or https alike).
const contexts = {
    'www.w3.org/ns/anno.jsonld': 'anno.jsonld',
    'iiif.io/api/presentation/3/context.json': 'iiif-presentation-3.json',
    'iiif.io/api/image/1/context.json': 'iiif-image-1.json',
    'iiif.io/api/image/2/context.json': 'iiif-image-2.json',
    'iiif.io/api/image/3/context.json': 'iiif-image-3.json',
    'iiif.io/api/search/1/context.json': 'iiif-search-1.json',
    'iiif.io/api/auth/1/context.json': 'iiif-auth-1.json',
    'iiif.io/api/registry/selectors/context.json': 'iiif-selectors.json',
};

async function localDocument(url) {
    const name = contexts[url.replace(/^https?:\/\//, '')];
    if (!name)
        throw new Error(`no local copy of the context ${url}`);
    const text = await fs.readFile(path.join(schemaDir, 'jsonld', name), 'utf8');
    return { contextUrl: null, documentUrl: url, document: JSON.parse(text) };
}

// schema.org's terms with the classes each property is meant for, from the published vocabulary.
async function schemaOrgVocabulary() {
    const text = await fs.readFile(path.join(schemaDir, 'jsonld', 'schemaorg-schema.ttl'), 'utf8');
    const terms = new Map();
    // A term's block runs from its head line to the next head line (comments hold blank lines).
    const heads = [...text.matchAll(/^:(\w+) a (rdf:Property|rdfs:Class)/gm)];
    heads.forEach((head, i) => {
        const block = text.slice(head.index, heads[i + 1]?.index ?? text.length);
        const list = (predicate) => {
            const found = block.match(new RegExp(`${predicate} ([^;.]*)[;.]`));
            return found ? [...found[1].matchAll(/:(\w+)/g)].map((m) => m[1]) : [];
        };
        terms.set(head[1], { kind: head[2], domains: list(':domainIncludes'), parents: list('rdfs:subClassOf') });
    });
    return terms;
}

// Every value that expansion keeps must name a schema.org term that exists, on a node of a class the
// property is meant for.
function schemaOrgProblems(expanded, terms) {
    const problems = [];
    const local = (iri) => iri.match(/^https?:\/\/schema\.org\/(.*)$/)?.[1];
    const ancestors = (type) => {
        const seen = new Set();
        const walk = (name) => {
            if (seen.has(name))
                return;
            seen.add(name);
            for (const parent of terms.get(name)?.parents ?? [])
                walk(parent);
        };
        walk(type);
        return seen;
    };
    const visit = (node) => {
        if (Array.isArray(node))
            return node.forEach(visit);
        if (!node || typeof node !== 'object')
            return;
        const classes = new Set();
        for (const type of node['@type'] ?? []) {
            const name = local(type);
            if (name === undefined)
                continue;
            if (terms.get(name)?.kind !== 'rdfs:Class')
                problems.push(`${type} is no schema.org class`);
            for (const ancestor of ancestors(name))
                classes.add(ancestor);
        }
        for (const [key, value] of Object.entries(node)) {
            const name = local(key);
            if (name !== undefined) {
                const term = terms.get(name);
                if (term?.kind !== 'rdf:Property')
                    problems.push(`${key} is no schema.org property`);
                else if (classes.size > 0 && !term.domains.some((domain) => classes.has(domain)))
                    problems.push(`${key} is not meant for ${[...node['@type']].join(', ')}`);
            }
            if (!key.startsWith('@') || key === '@list' || key === '@set')
                visit(value);
        }
    };
    visit(expanded);
    return problems;
}

async function expand(document, problems) {
    const { default: jsonld } = await import('jsonld');
    const expanded = await jsonld.expand(document, {
        documentLoader: localDocument,
        safe: false,
        eventHandler: ({ event, next }) => {
            problems.push(`${event.code}: ${event.message} ${JSON.stringify(event.details ?? {})}`);
            next?.();
        },
    });
    return expanded;
}

async function readJsonLd(problems) {
    const document = JSON.parse(await fs.readFile(file, 'utf8'));
    const expanded = await expand(document, problems);
    problems.push(...schemaOrgProblems(expanded, await schemaOrgVocabulary()));
    return { expanded };
}

async function readIiif(problems) {
    const { default: Ajv } = await import('ajv');
    const schema = JSON.parse(await fs.readFile(path.join(schemaDir, 'jsonld', 'iiif_3_0.schema.json'), 'utf8'));
    const document = JSON.parse(await fs.readFile(file, 'utf8'));
    const ajv = new Ajv({ allErrors: true, strict: false, logger: false });
    if (!ajv.validate(schema, document))
        for (const error of ajv.errors)
            problems.push(`${error.instancePath} ${error.message}`);
    const expanded = await expand(document, problems);
    return { expanded };
}

async function readC2pa(problems) {
    const wasm = await import('@contentauth/c2pa-wasm');
    const dir = path.dirname(new URL(import.meta.resolve('@contentauth/c2pa-wasm')).pathname);
    wasm.initSync({ module: await fs.readFile(path.join(dir, 'c2pa_bg.wasm')) });
    const bytes = new Uint8Array(await fs.readFile(file));
    const reader = await wasm.WasmReader.fromBytes(format, bytes);
    const store = JSON.parse(reader.json());
    for (const entry of store.validation_status ?? [])
        problems.push(`${entry.code}: ${entry.explanation ?? ''}`);
    return { validation_state: store.validation_state, store };
}

const readers = { c2pa: readC2pa, jsonld: readJsonLd, iiif: readIiif };
const problems = [];
let found = {};
try {
    if (!readers[command])
        throw new Error(`unknown reader ${command}`);
    found = await readers[command](problems);
} catch (error) {
    problems.push(`the reader failed: ${error.message ?? error}`);
}
console.log(JSON.stringify({ problems, ...found }));
